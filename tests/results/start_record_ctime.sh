#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The moment of a start record is its file's change time, which the kernel
# sets: a quiz run under libfaketime, its clock slowed and set back, writes
# a record whose ctime is the real time, and setting the file's times back
# afterwards (touch) leaves that ctime as it was.
set -euo pipefail
probe="$1"
if ! command -v faketime >/dev/null; then
  echo "faketime is not installed (scripts/install-deps.sh --test)"
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

before="$(date +%s)"
# Under the sanitized build libfaketime is loaded before ASan's runtime,
# which ASan refuses unless told that this order is meant.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
told="$(faketime -f '@2000-01-01 00:00:00 x0.1' "$probe" "$work")"
after="$(date +%s)"
# The probe was told it is the first of January 2000: the faking took.
(( told >= 946684800 && told < 946771200 )) || fail "the probe was told $told, not a moment of 2000-01-01"

record="$work/0123456789abcdef0123456789abcdef.zacetek"
[[ -f "$record" ]] || fail "no start record"
[[ "$(stat -c %a "$record")" == 640 ]] || fail "mode $(stat -c %a "$record")"
ctime="$(stat -c %Z "$record")"
(( ctime >= before && ctime <= after )) || fail "ctime $ctime outside the real $before..$after"

touch -d '2000-01-01 00:00:00' "$record"
(( "$(stat -c %Z "$record")" >= before )) || fail "touch set the ctime back"
echo "ctime $ctime, real $before..$after, the probe told $told"
