#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A check run while the same account has an Orca of its own running, as a
# developer who uses Orca would: that Orca in a session of its own (its own
# Xvfb, session bus and HOME, in no namespace), then the check, which must
# pass, and that Orca still running after it. Skips (77) where Orca, Xvfb
# or dbus-run-session is missing. Usage: beside_another_orca.sh CHECK...
set -euo pipefail

for tool in orca Xvfb dbus-run-session setsid; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done

work=$(mktemp -d)
other=
cleanup() {
  # The other session is a process group of its own: Xvfb, its bus, Orca.
  if [[ -n "$other" ]]; then
    kill -- "-$other" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 -- "-$other" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -m 700 "$work/home" "$work/runtime"
# shellcheck disable=SC2016 # expanded by the other session's shell
setsid env -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  bash -c 'exec 3>"$1/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    for _ in $(seq 50); do [[ -s "$1/display" ]] && break; sleep 0.1; done
    DISPLAY=":$(cat "$1/display")" exec dbus-run-session -- orca -u "$1/orca"' other-session "$work" \
  >"$work/other-orca.out" 2>&1 &
other=$!

# Orca's own pid, once its launcher has taken the name.
orca_pid=
for _ in $(seq 100); do
  orca_pid=$(pgrep -x -s "$other" orca || true)
  [[ -n "$orca_pid" ]] && break
  sleep 0.1
done
[[ -n "$orca_pid" ]] || { echo "FAIL: the other Orca did not start: $(cat "$work/other-orca.out")" >&2; exit 1; }
sleep 3
kill -0 "$orca_pid" 2>/dev/null || { echo "FAIL: the other Orca ended: $(cat "$work/other-orca.out")" >&2; exit 1; }
echo "another Orca of this account runs (pid $orca_pid)"

status=0
"$@" || status=$?
[[ $status -eq 0 ]] || { echo "FAIL: the check failed ($status) beside another Orca" >&2; exit "$status"; }
kill -0 "$orca_pid" 2>/dev/null || { echo "FAIL: the other Orca did not outlive the check" >&2; exit 1; }
echo "the check passed, and the other Orca still runs"
