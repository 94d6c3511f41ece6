#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Python check of the programs' accessibility tree in a session of
# its own, apart from any desktop of the same account: an Xvfb display, a
# private session bus whose accessibility bus starts on demand, a scratch
# HOME with its own runtime, config, data and cache folders, and a PID
# namespace, since Orca refuses to start while any process of the account
# is named orca (and everything left in the namespace goes with it). Skips
# (77) where pyatspi, Xvfb or xdotool is missing.
# Usage: atspi_session.sh SCRIPT ARGUMENTS...
set -euo pipefail

python=/usr/bin/python3
for tool in Xvfb xdotool dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed" >&2; exit 77; }

work=$(mktemp -d)
cleanup() {
  # Killing the namespace's parent ends everything in the namespace.
  [[ -z "${session:-}" ]] || kill -KILL "$session" 2>/dev/null || true
  [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
mkdir -m 700 "$work/home" "$work/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" XDG_STATE_HOME="$work/home/.local/state"
# Nothing of the caller's desktop: its accessibility bus, speech server,
# session bus, Wayland display or X cookie.
unset AT_SPI_BUS_ADDRESS SPEECHD_ADDRESS DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XAUTHORITY
export LANG=sl_SI.UTF-8 LC_ALL= NO_AT_BRIDGE=0 GTK_MODULES=
# Qt speaks to the accessibility bus without asking whether a screen
# reader runs: nothing in this session tells it one does.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
unset QT_QPA_PLATFORM
export KALVERO_SCRATCH="$work"
# Root makes the namespace itself; another account in a user namespace
# that maps it to itself, so that D-Bus sees the same uid.
apart=(unshare --pid --fork --mount-proc --kill-child)
[[ $(id -u) -eq 0 ]] || apart=(unshare --user --map-current-user --pid --fork --mount-proc --kill-child)
if ! "${apart[@]}" true 2>/dev/null; then
  echo "note: no PID namespace here (${apart[*]}); another Orca of this account would stop Orca's check" >&2
  apart=()
fi
"${apart[@]}" dbus-run-session -- "$python" "$@" &
session=$!
status=0
wait "$session" || status=$?
session=
exit "$status"
