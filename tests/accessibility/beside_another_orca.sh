#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A check run beside an Orca of the same account, as a developer who uses
# Orca would have it: that Orca in a session of its own (its own Xvfb,
# session bus and HOME, in no namespace), started before the check (which
# must not see it) or while the check's Orca runs (which it must not see).
# The check must pass and that Orca (if this script started it) run on
# after it. One the account runs already serves before the check; while one
# runs, none other can start during it (skipped, 77, after a while). Skips
# (77) where Orca, Xvfb, setsid or pgrep is missing.
# Usage: beside_another_orca.sh before|during CHECK...
set -euo pipefail
mode=$1
shift

for tool in orca Xvfb dbus-run-session setsid pgrep; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done

# This script's session, where the check runs.
session=$(ps -o sid= -p $$ | tr -d ' ')
work=$(mktemp -d)
other=
check=
cleanup() {
  # A check started is let end by itself (its session goes with it).
  [[ -z "$check" ]] || wait "$check" 2>/dev/null || true
  # The other session is a process group of its own: Xvfb, its bus, Orca.
  if [[ -n "$other" ]]; then
    kill -- "-$other" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 -- "-$other" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The account's Orcas in other sessions than this one.
others_orcas() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x orca || true); do
    [[ $(ps -o sid= -p "$pid" | tr -d ' ') == "$session" ]] || echo "$pid"
  done
}

# The account's own Orca; sets other (its session) and orca_pid. Two Orcas
# of one account in no namespace cannot run at once: one that already runs
# (another suite's, the developer's own) is waited for a while.
start_other() {
  local running
  for _ in $(seq 300); do
    running=$(others_orcas)
    [[ -z "$running" ]] && break
    sleep 0.1
  done
  if [[ -n "$running" ]]; then
    echo "SKIP: the account runs an Orca already (pid $running), beside which none other can start" >&2
    exit 77
  fi
  mkdir -m 700 "$work/home" "$work/runtime"
  # shellcheck disable=SC2016 # expanded by the other session's shell
  setsid env -u AT_SPI_BUS_ADDRESS -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    bash -c 'exec 3>"$1/display"
      Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      for _ in $(seq 50); do [[ -s "$1/display" ]] && break; sleep 0.1; done
      DISPLAY=":$(cat "$1/display")" exec dbus-run-session -- orca -u "$1/orca"' other-session "$work" \
    >"$work/other-orca.out" 2>&1 &
  other=$!
  orca_pid=
  for _ in $(seq 100); do
    orca_pid=$(pgrep -x -s "$other" orca || true)
    [[ -n "$orca_pid" ]] && break
    sleep 0.1
  done
  [[ -n "$orca_pid" ]] || fail "the account's Orca did not start: $(cat "$work/other-orca.out")"
  # Orca looks for another Orca once it has read its settings.
  sleep 3
  kill -0 "$orca_pid" 2>/dev/null || fail "the account's Orca ended: $(cat "$work/other-orca.out")"
  echo "the account's own Orca runs (pid $orca_pid)"
}

case "$mode" in
  before)
    # An Orca the account runs already is what this case needs.
    orca_pid=$(others_orcas | head -n 1)
    if [[ -n "$orca_pid" ]]; then
      echo "the account runs an Orca already (pid $orca_pid)"
    else
      start_other
    fi
    status=0
    "$@" || status=$?
    ;;
  during)
    "$@" &
    check=$!
    # The check's Orca, in this session (the account's Orca is in its own),
    # under whichever name.
    checks_orca() { pgrep -x -s "$session" kalvero-orca || pgrep -x -s "$session" orca; } >/dev/null
    for _ in $(seq 200); do
      checks_orca && break
      sleep 0.1
    done
    checks_orca || fail "the check's Orca did not start"
    start_other
    status=0
    wait "$check" || status=$?
    check=
    ;;
  *)
    echo "usage: $0 before|during CHECK..." >&2
    exit 2
    ;;
esac
[[ $status -eq 0 ]] || fail "the check failed ($status) beside the account's Orca"
kill -0 "$orca_pid" 2>/dev/null || [[ -z "$other" ]] || fail "the account's Orca did not outlive the check"
echo "the check passed, and the account's Orca still runs"
