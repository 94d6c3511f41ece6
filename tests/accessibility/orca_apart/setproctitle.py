# SPDX-License-Identifier: MIT
"""Found before any real setproctitle by the Orca the checks start: Orca
names its process "orca", and an Orca started meanwhile by the same account
(a developer's own) refuses to start while it sees a process of that name.
The checks' Orca takes another name, so that it hides from theirs."""
import ctypes

NAME = b"kalvero-orca"  # at most 15 bytes, the kernel's limit
PR_SET_NAME = 15


def setproctitle(_name):
    ctypes.CDLL(None).prctl(PR_SET_NAME, ctypes.c_char_p(NAME), 0, 0, 0)
