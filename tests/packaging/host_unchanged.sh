#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package test twice in a row, and the machine as it was before: dpkg's
# status file, /usr/bin, the user and group files and /home are checksummed
# before and after. Usage: host_unchanged.sh TEST SOURCE_DIR WORK_DIR.
# Passes on the test's skip (77) after the first run.
set -euo pipefail
test_script=$1
shift

fingerprint() {
  {
    sha256sum /var/lib/dpkg/status /etc/passwd /etc/group /etc/shadow
    find /usr/bin /home -xdev -printf '%p %y %m %u %g %s %T@ %l\n' | sort | sha256sum
  } 2>&1
}

before=$(fingerprint)
for run in 1 2; do
  status=0
  "$test_script" "$@" || status=$?
  [[ $status -eq 77 ]] && exit 77
  [[ $status -eq 0 ]] || { echo "FAIL: run $run of the package test failed ($status)" >&2; exit 1; }
  after=$(fingerprint)
  if [[ "$after" != "$before" ]]; then
    echo "FAIL: run $run changed the machine:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
  fi
  echo "run $run: dpkg's status, /usr/bin, the user files and /home unchanged"
done
