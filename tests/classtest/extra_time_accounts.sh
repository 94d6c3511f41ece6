#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Extra time for a member of the test's group and none for another pupil:
# two throwaway accounts (uids 4001 and 4002, in no passwd) and a group
# "dodatni-cas" (4242) that exists only in a private mount namespace, where
# /etc/group is a copy with the group added. And a definition pupils may
# not read. Needs root; exit 77 otherwise.
set -euo pipefail
probe=$1

if [[ $(id -u) -ne 0 ]] || ! unshare -m true 2>/dev/null || ! command -v setpriv >/dev/null; then
  echo "SKIP: a private mount namespace and other accounts (setpriv) need root" >&2
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir -m 755 "$scratch/rezultati"
cat >"$scratch/rezultati/kalvero-preizkus.json" <<'JSON'
{
  "format": "kalvero-test",
  "formatVersion": 1,
  "code": "345-678D",
  "minutes": 45,
  "extraTime": {"group": "dodatni-cas", "factor": 1.5},
  "created": "2026-12-20T08:00:00+01:00",
  "createdBy": "root"
}
JSON
chmod 644 "$scratch/rezultati/kalvero-preizkus.json"
cp /etc/group "$scratch/group"
echo "dodatni-cas:x:4242:" >>"$scratch/group"
chmod 644 "$scratch/group"

# Inside the namespace: the group file bound over /etc/group, then the
# probe as each pupil. The bind ends with the namespace.
unshare -m --propagation private bash -euo pipefail -c '
  scratch=$1 probe=$2
  mount --bind "$scratch/group" /etc/group
  member=$(setpriv --reuid 4001 --regid 4001 --groups 4242 "$probe" "$scratch/rezultati")
  other=$(setpriv --reuid 4002 --regid 4002 --clear-groups "$probe" "$scratch/rezultati")
  [[ $member == "limit 4050 extra" ]] || { echo "FAIL: the member got \"$member\"" >&2; exit 1; }
  [[ $other == "limit 2700" ]] || { echo "FAIL: the other pupil got \"$other\"" >&2; exit 1; }
  # A definition pupils may not read: they are told, and get no test.
  chmod 600 "$scratch/rezultati/kalvero-preizkus.json"
  status=0
  refused=$(setpriv --reuid 4002 --regid 4002 --clear-groups "$probe" "$scratch/rezultati") || status=$?
  expected="Datoteke preizkusa $scratch/rezultati/kalvero-preizkus.json ni mogoče prebrati: "
  [[ $status -eq 1 && $refused == "$expected"* ]] || { echo "FAIL: an unreadable test gave \"$refused\"" >&2; exit 1; }
' _ "$scratch" "$probe"
# The machine's own group file is untouched.
! grep -q '^dodatni-cas:' /etc/group
echo "45 min for a pupil, 67 min 30 s for a member of dodatni-cas"
