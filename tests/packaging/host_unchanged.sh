#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package test twice in a row, and what it could change on the machine
# as it was before: dpkg's record of the two packages (their entries in its
# status file, their info files, its log), every path the packages install
# and /etc/xdg/Kalvero, the throwaway pupils' entries in the account files
# and their home folders, and the throwaway root's mounts. The rest of the
# account files and of /home belong to other accounts, which may change
# them meanwhile. Usage: host_unchanged.sh TEST SOURCE_DIR WORK_DIR; the
# packages built are read from WORK_DIR/deb. Passes on the test's skip (77)
# after the first run.
set -euo pipefail
test_script=$1
shift
work_dir=$2

packages=(kalvero kalvero-razred)
# The packages' paths. Each run checks that every file in the packages
# built lies under one of them, so a new file cannot go unwatched.
package_paths=(/usr/bin/kalvero* /usr/share/applications/si.kalvero.* /usr/share/metainfo/si.kalvero.*
  /usr/share/icons/hicolor/*/apps/si.kalvero.* /usr/share/man/man1/kalvero* /usr/share/doc/kalvero*
  /etc/xdg/Kalvero)
# The names installed_quiz.sh gives its throwaway users.
pupils=kalvero-pupil-

# Every path matching a pattern, and everything beneath it: type, mode,
# owner, size, time, link target and the content's checksum.
describe() {
  local path
  for path in "$@"; do
    [[ -e $path || -L $path ]] || continue
    find "$path" -printf '%p %y %m %u:%g %s %T@ %l\n'
    find "$path" -type f -exec sha256sum {} +
  done
}

fingerprint() {
  shopt -s nullglob
  {
    local package
    for package in "${packages[@]}"; do
      echo "dpkg status of $package:"
      awk -v RS= -v name="$package" '$0 ~ "(^|\n)Package: " name "(\n|$)"' /var/lib/dpkg/status
    done
    echo "dpkg's files:"
    describe /var/lib/dpkg/info/kalvero[.:]* /var/lib/dpkg/info/kalvero-razred[.:]*
    echo "the packages' paths:"
    # shellcheck disable=SC2206 # the patterns are meant to expand here
    local paths=(${package_paths[@]})
    describe "${paths[@]}"
    echo "the throwaway users:"
    grep -sH "^$pupils" /etc/passwd /etc/group /etc/shadow /etc/gshadow /etc/subuid /etc/subgid || true
    describe /home/"$pupils"* /var/mail/"$pupils"* /var/spool/mail/"$pupils"*
    echo "the throwaway root's mounts:"
    grep -F kalvero-throwaway /proc/self/mountinfo || true
  } 2>&1
  shopt -u nullglob
}

# dpkg's log lines about the packages since a moment ("YYYY-MM-DD HH:MM:SS").
logged_since() {
  local names
  names=$(IFS='|'; echo "${packages[*]}")
  [[ -f /var/log/dpkg.log ]] || return 0
  awk -v since="$1" -v names="$names" '$1 " " $2 >= since && $0 ~ " (" names ")(:[a-z0-9]+)? " ' /var/log/dpkg.log
}

# Every file of the packages built under a watched path.
unwatched_files() {
  local deb path pattern watched
  for deb in "$work_dir"/deb/*.deb; do
    [[ -f $deb ]] || continue
    while read -r path; do
      watched=
      for pattern in "${package_paths[@]}"; do
        # shellcheck disable=SC2053 # a pattern, matched as one
        [[ $path == $pattern || $path == $pattern/* ]] && { watched=1; break; }
      done
      [[ -n $watched ]] || echo "$(basename "$deb"): $path"
    done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|; /\/$/d; p')
  done
}

before=$(fingerprint)
since=$(date '+%F %T')
for run in 1 2; do
  status=0
  "$test_script" "$@" || status=$?
  [[ $status -eq 77 ]] && exit 77
  [[ $status -eq 0 ]] || { echo "FAIL: run $run of the package test failed ($status)" >&2; exit 1; }
  unwatched=$(unwatched_files)
  if [[ -n "$unwatched" ]]; then
    echo "FAIL: the packages install files this check does not watch (add their paths to package_paths):" >&2
    echo "$unwatched" >&2
    exit 1
  fi
  after=$(fingerprint)
  logged=$(logged_since "$since")
  if [[ "$after" != "$before" || -n "$logged" ]]; then
    echo "FAIL: run $run changed the machine:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    [[ -z "$logged" ]] || echo "dpkg's log on the machine: $logged" >&2
    exit 1
  fi
  echo "run $run: the packages' dpkg records and paths, the throwaway users and the mounts unchanged"
done
