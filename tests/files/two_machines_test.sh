#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Machines on one results or report folder, each in UTS, PID and mount
# namespaces of its own (its own host name, its own process numbers and its
# own /etc/machine-id, bound over the file, as a second computer on a share
# would have): none removes another's live temporary file, even one of the
# same host name, and a killed writer's temporary goes only once it is a day
# old or its machine finds its process gone. Needs root and a
# /etc/machine-id to bind over; exits 77 (skipped) otherwise.
# Usage: two_machines_test.sh PATH_TO_temporary_probe
set -uo pipefail
probe=$1
skip() {
  echo "SKIPPED: $*"
  exit 77
}
[[ $(id -u) -eq 0 ]] || skip "UTS and PID namespaces need root here"
unshare -m -u -p -f true 2>/dev/null || skip "this machine gives no UTS, PID and mount namespaces"
[[ -f /etc/machine-id ]] || skip "no /etc/machine-id to bind another machine's over"

work=$(mktemp -d /tmp/kalvero-machines-XXXXXX)
holder=""
cleanup() {
  exec 7>&- 2>/dev/null
  [[ -n "$holder" ]] && wait "$holder" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
share=$work/share
mkdir "$share"
printf 'old\n' >"$share/output.html"
failures=0
check() { # what, expected, actual
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  fi
}

# Machine ids, and the first 12 hex digits of the FNV-1a hash of
# "kalvero:<id>" that the names carry.
ids=$work/ids
mkdir "$ids"
echo 0123456789abcdef0123456789abcdef >"$ids/a" # 71bc95d06af2
echo fedcba9876543210fedcba9876543210 >"$ids/b" # 1c6241c18d8e
echo cccccccccccccccccccccccccccccccc >"$ids/c" # c9051c35aadd
echo dddddddddddddddddddddddddddddddd >"$ids/d" # 0b29d6a64e47
echo eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee >"$ids/e" # b3fc9edc55b8
: >"$ids/none"                                  # a machine without an id

# A machine: its machine id and host name, then the probe as a child of the
# namespace's first process, so its pid there is 4 (sh 1, mount 2,
# hostname 3).
machine() { # host, id, probe arguments...
  local host=$1 id=$2
  shift 2
  unshare -m -u -p -f sh -c 'mount --bind "$2" /etc/machine-id && hostname "$1" && shift 2 && "$@"; exit $?' \
    sh "$host" "$ids/$id" "$probe" "$@"
}

# Machine A holds its temporary of output.html.
mkfifo "$work/a-in"
machine pc-a.lab a hold "$share" <"$work/a-in" >"$work/a-out" &
holder=$!
exec 7>"$work/a-in"
for _ in $(seq 100); do
  grep -q '^ready' "$work/a-out" && break
  sleep 0.05
done
check "A holds its temporary, named with its host made safe, its machine and its pid" \
  "ready .output.html.pc-a_lab+71bc95d06af2.4.0.tmp 4" "$(head -1 "$work/a-out")"

# Writers killed on machines C, D, E and F left their temporaries; C's is
# two days old. E has the host name of B, but a machine of its own; F is B
# itself, before (its pid 4 is gone there now); G has no machine id, and
# its name only its host name.
machine pc-c c killed "$share" >/dev/null
machine pc-d d killed "$share" >/dev/null
machine pc-b e killed "$share" >/dev/null
machine pc-b b killed "$share" >/dev/null
machine pc-g none killed "$share" >/dev/null
touch -h -d '2 days ago' "$share/.output.html.pc-c+c9051c35aadd.4.0.tmp"

# Machine B replaces output.html meanwhile, as its namespace's first
# process: no process there has pid 4, the pid in the others' names.
unshare -m -u -p -f sh -c 'mount --bind "$1" /etc/machine-id && hostname pc-b && shift && exec "$@"' \
  sh "$ids/b" "$probe" replace "$share"
check "B replaces output.html" "0" "$?"
check "B's file is in place" "written by pc-b" "$(cat "$share/output.html")"
check "B left A's live temporary, D's, E's of its own host name and G's, and removed C's day-old one and its own" \
  ".output.html.pc-a_lab+71bc95d06af2.4.0.tmp .output.html.pc-b+b3fc9edc55b8.4.0.tmp .output.html.pc-d+0b29d6a64e47.4.0.tmp .output.html.pc-g.4.0.tmp output.html" \
  "$(cd "$share" && ls -A | tr '\n' ' ' | sed 's/ $//')"

# A goes on: its temporary is still there, so its rename works.
exec 7>&-
wait "$holder"
check "A replaces output.html after B" "0" "$?"
holder=""
check "A's file is in place" "written by pc-a.lab" "$(cat "$share/output.html")"
check "A's temporary is gone with its rename; the others stay" \
  ".output.html.pc-b+b3fc9edc55b8.4.0.tmp .output.html.pc-d+0b29d6a64e47.4.0.tmp .output.html.pc-g.4.0.tmp output.html" \
  "$(cd "$share" && ls -A | tr '\n' ' ' | sed 's/ $//')"

[[ $failures -eq 0 ]]
