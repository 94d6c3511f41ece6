#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Python check of the programs' accessibility tree: an Xvfb display
# of its own, a private session bus whose accessibility bus starts on
# demand, a scratch HOME. Skips (77) where pyatspi, Xvfb or xdotool is missing.
# Usage: atspi_session.sh SCRIPT ARGUMENTS...
set -euo pipefail

python=/usr/bin/python3
for tool in Xvfb xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed" >&2; exit 77; }

work=$(mktemp -d)
cleanup() {
  [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
mkdir -m 700 "$work/home"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" XDG_CONFIG_HOME="$work/home/.config"
export LANG=sl_SI.UTF-8 LC_ALL= NO_AT_BRIDGE=0 GTK_MODULES=
# Qt speaks to the accessibility bus without asking whether a screen
# reader runs: nothing in this session tells it one does.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
unset QT_QPA_PLATFORM
export KALVERO_SCRATCH="$work"
dbus-run-session -- "$python" "$@"
