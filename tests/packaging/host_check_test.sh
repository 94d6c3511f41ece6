#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# host_unchanged.sh itself, with stand-in package tests: it stays quiet when
# other accounts change the account files, /home and dpkg's status, and
# fails when the test's own install (even one removed again), pupil,
# settings or mount reaches the machine, or when a package holds a file it
# does not watch. Each case runs in a private mount namespace over overlays
# of /etc, /home, /usr and /var, dropped with it, with a small stand-in
# kalvero package. Needs root, unshare and overlayfs; exits 77 (skipped)
# without them.
# Usage: host_check_test.sh HOST_UNCHANGED
set -euo pipefail

skip() { echo "SKIPPED: $*"; exit 77; }

if [[ ${1:-} == --case ]]; then
  # In the namespace: overlays over the folders the cases write, then the check.
  host_unchanged=$2 work=$3 test_script=$4
  mount -t tmpfs -o mode=0700 kalvero-host-check "$work/layers"
  for dir in etc home usr var; do
    mkdir "$work/layers/$dir-upper" "$work/layers/$dir-work"
    mount -t overlay overlay -o "lowerdir=/$dir,upperdir=$work/layers/$dir-upper,workdir=$work/layers/$dir-work" "/$dir"
  done
  exec "$host_unchanged" "$test_script" /nonexistent-source "$work"
fi

host_unchanged=$1
[[ $(id -u) -eq 0 ]] || skip "the cases install a package and add users (in a throwaway namespace), which needs root"
command -v unshare >/dev/null || skip "unshare (util-linux) is missing"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/layers"
unshare -m --propagation private sh -c "mount -t tmpfs tmpfs '$work/layers' && mkdir '$work/layers/u' '$work/layers/w' &&
    mount -t overlay overlay -o 'lowerdir=/etc,upperdir=$work/layers/u,workdir=$work/layers/w' /etc" 2>/dev/null ||
  skip "this machine cannot make an overlay of /etc in a private mount namespace"

# A stand-in package named kalvero, with the given files.
make_deb() {
  local name=$1 out=$2 file
  shift 2
  local tree="$work/tree-$name"
  mkdir -p "$tree/DEBIAN"
  printf 'Package: %s\nVersion: 0.1.0\nArchitecture: all\nMaintainer: test <test@example.org>\nDescription: stand-in\n' \
    "$name" >"$tree/DEBIAN/control"
  for file in "$@"; do
    mkdir -p "$tree$(dirname "$file")"
    echo "$name" >"$tree$file"
  done
  dpkg-deb --root-owner-group -b "$tree" "$out" >/dev/null
}
mkdir "$work/deb" "$work/other"
make_deb kalvero "$work/deb/kalvero_0.1.0_all.deb" /usr/bin/kalvero /usr/share/doc/kalvero/copyright
make_deb drugi-paket "$work/other/drugi-paket_0.1.0_all.deb" /usr/share/drugi-paket/README
make_deb kalvero-razred "$work/other/kalvero-razred_0.1.0_all.deb" /usr/share/kalvero-podatki/seznam

# name | what the stand-in package test does | exit status | a line the check must print
cases=(
  "others change their files|useradd --create-home ucitelj-\$\$ && echo zvezek >/home/ucitelj-\$\$/zapiski && groupadd razred-\$\$ && dpkg --no-triggers -i '$work/other/drugi-paket_0.1.0_all.deb' >/dev/null|0|run 2: "
  "dpkg -i of the package|dpkg --no-triggers -i '$work/deb/kalvero_0.1.0_all.deb' >/dev/null|1|> Package: kalvero"
  "the package installed and removed again|dpkg --no-triggers -i '$work/deb/kalvero_0.1.0_all.deb' >/dev/null && dpkg --no-triggers --purge kalvero >/dev/null|1|dpkg's log on the machine: "
  "a throwaway pupil left|useradd --create-home kalvero-pupil-4242|1|> /etc/passwd:kalvero-pupil-4242:"
  "the pupil's home left|mkdir -p /home/kalvero-pupil-4242/.local|1|> /home/kalvero-pupil-4242 d"
  "the lab's settings written|mkdir -p /etc/xdg/Kalvero && echo x >/etc/xdg/Kalvero/Kalvero.conf|1|> /etc/xdg/Kalvero/Kalvero.conf f"
  "a file in the package's path in run 2|if [[ -e '$work/ran' ]]; then touch /usr/share/man/man1/kalvero.1.gz; fi; touch '$work/ran'|1|FAIL: run 2 changed the machine"
  "the throwaway root left mounted|mkdir -p '$work/root' && mount -t tmpfs kalvero-throwaway '$work/root'|1|kalvero-throwaway"
  "a package file outside the watched paths|cp '$work/other/kalvero-razred_0.1.0_all.deb' '$work/deb/'|1|kalvero-razred_0.1.0_all.deb: /usr/share/kalvero-podatki/seznam"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name action expected line <<<"$entry"
  rm -f "$work/ran" "$work/deb/kalvero-razred_0.1.0_all.deb"
  printf '#!/usr/bin/env bash\nset -euo pipefail\n%s\n' "$action" >"$work/test.sh"
  chmod +x "$work/test.sh"
  status=0
  output=$(unshare -m --propagation private -- "$0" --case "$host_unchanged" "$work" "$work/test.sh" 2>&1) || status=$?
  if [[ $status -ne $expected ]] || ! grep -qF -- "$line" <<<"$output"; then
    echo "FAIL $name: exit $status (expected $expected), expected the line '$line' in:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
done
echo "$failures failed"
[[ $failures -eq 0 ]]
