#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two machines on one results or report folder, each in UTS and PID
# namespaces of its own (its own host name, its own process numbers, as a
# second computer on a share would have): neither removes the other's live
# temporary file, and a killed writer's temporary goes only once it is a day
# old or its machine finds its process gone. Needs root; exits 77 (skipped)
# otherwise.
# Usage: two_machines_test.sh PATH_TO_temporary_probe
set -uo pipefail
probe=$1
skip() {
  echo "SKIPPED: $*"
  exit 77
}
[[ $(id -u) -eq 0 ]] || skip "UTS and PID namespaces need root here"
unshare -u -p -f true 2>/dev/null || skip "this machine gives no UTS and PID namespaces"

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

# A machine: its host name, then the probe as a child of the namespace's
# first process, so its pid there is 3 (sh 1, hostname 2).
machine() { # host, probe arguments...
  local host=$1
  shift
  unshare -u -p -f sh -c 'hostname "$1" && shift && "$@"; exit $?' sh "$host" "$probe" "$@"
}

# Machine A holds its temporary of output.html.
mkfifo "$work/a-in"
machine pc-a.lab hold "$share" <"$work/a-in" >"$work/a-out" &
holder=$!
exec 7>"$work/a-in"
for _ in $(seq 100); do
  grep -q '^ready' "$work/a-out" && break
  sleep 0.05
done
check "A holds its temporary, named with its host made safe and its pid" \
  "ready .output.html.pc-a_lab.3.0.tmp 3" "$(head -1 "$work/a-out")"

# Writers killed on machines C and D left their temporaries; C's is two
# days old.
machine pc-c killed "$share" >/dev/null
machine pc-d killed "$share" >/dev/null
touch -h -d '2 days ago' "$share/.output.html.pc-c.3.0.tmp"

# Machine B replaces output.html meanwhile, as its namespace's first
# process: no process there has pid 3, the pid in the others' names.
unshare -u -p -f sh -c 'hostname pc-b && exec "$@"' sh "$probe" replace "$share"
check "B replaces output.html" "0" "$?"
check "B's file is in place" "written by pc-b" "$(cat "$share/output.html")"
check "B left A's live temporary, D's fresh one, and removed C's day-old one" \
  ".output.html.pc-a_lab.3.0.tmp .output.html.pc-d.3.0.tmp output.html" \
  "$(cd "$share" && ls -A | tr '\n' ' ' | sed 's/ $//')"

# A goes on: its temporary is still there, so its rename works.
exec 7>&-
wait "$holder"
check "A replaces output.html after B" "0" "$?"
holder=""
check "A's file is in place" "written by pc-a.lab" "$(cat "$share/output.html")"
check "A's temporary is gone with its rename; D's stays" ".output.html.pc-d.3.0.tmp output.html" \
  "$(cd "$share" && ls -A | tr '\n' ' ' | sed 's/ $//')"

[[ $failures -eq 0 ]]
