# SPDX-License-Identifier: MIT
"""What the AT-SPI tests share: their checks, the main loop pumped while
waiting, the accessibility tree walked and searched, and a click where a
node is on the screen."""
import subprocess
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def application(pid, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        pump(0.2)
    return None


def find(root, predicate, timeout=5):
    end = time.time() + timeout
    while True:
        for node in walk(root):
            try:
                if predicate(node):
                    return node
            except Exception:
                pass
        if time.time() >= end:
            return None
        pump(0.2)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)
    pump(0.4)


def click(node):
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
