#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts weston's headless back end on a socket of its own, then runs the
# Wayland quiz test against it with the protocol traced, and checks that
# the window's app id sent to the compositor is the desktop entry's id.
# Exits 77 (skipped) only when weston cannot start here.
set -euo pipefail
test_program=$1

runtime=$(mktemp -d)
chmod 700 "$runtime"
cleanup() {
  [[ -n "${weston:-}" ]] && kill "$weston" 2>/dev/null && wait "$weston" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

socket=kalvero-test-$$
command -v weston >/dev/null || { echo "SKIPPED: weston is not installed"; exit 77; }
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  >"$runtime/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do
  [[ -S "$runtime/$socket" ]] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -S "$runtime/$socket" ]]; then
  echo "SKIPPED: weston's headless back end did not start:"
  tail -n 5 "$runtime/weston.log"
  exit 77
fi

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
  WAYLAND_DEBUG=client LANG=sl_SI.UTF-8 "$test_program" 2>"$runtime/trace" || status=$?
grep -v '^\[ *[0-9.]*\] ' "$runtime/trace" >&2 || true
[[ $status -eq 0 ]] || exit "$status"
grep -qF 'xdg_toplevel@' "$runtime/trace" || { echo "FAIL: the window made no xdg_toplevel" >&2; exit 1; }
if ! grep -qF '.set_app_id("si.kalvero.Kalvero")' "$runtime/trace"; then
  echo "FAIL: the window's app id is not si.kalvero.Kalvero:" >&2
  grep -F 'set_app_id' "$runtime/trace" >&2 || true
  exit 1
fi
echo "app id si.kalvero.Kalvero sent to weston"
