#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program as root: as it is when the tests run as root, else in
# a user namespace of its own (unshare -r), where this account is root and
# its files are root's. Nothing outside the namespace changes. Exits 77
# (skipped) where neither can be had.
set -uo pipefail
if [[ $(id -u) -eq 0 ]]; then
  exec "$@"
fi
if ! unshare -r true 2>/dev/null; then
  echo "SKIPPED: not root, and no user namespace (unshare -r) here"
  exit 77
fi
exec unshare -r "$@"
