#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A class test's definition on a Samba share mounted through smbnetfs
# (tests/support/samba_share.sh), where every file shows as root's and the
# folder as 0777: an unsigned definition proves nothing there and is
# refused, even in the admin's results folder; one signed by a listed key
# is trusted. Exits 77 (skipped) with the reason where no share can be had.
# Usage: samba_definition_test.sh PATH_TO_definition_probe
set -uo pipefail
probe=$1
source "$(dirname "$0")/../support/samba_share.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
echo "share: $share (smbd on 127.0.0.1:$port, smbnetfs over FUSE)"
file="$share/kalvero-preizkus.json"
# The admin's list, root's alone, with the test teacher's key.
mkdir -m 755 "$work/etc"
echo "ebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60ElmQ= ucitelj" >"$work/etc/kljuci-uciteljev"
chmod 644 "$work/etc/kljuci-uciteljev"

"$probe" write "$share" || fail "the unsigned definition could not be written onto the share"
echo "on the share: $(stat -c '%U %a' "$file"), its folder $(stat -c '%U %a' "$share")"
expected="Datoteka preizkusa $file je na omrežni mapi, ki vse datoteke kaže kot last istega uporabnika, zato se ne ve, kdo jo je zapisal; brez podpisa učitelja je kviz ne upošteva."
for keys in "$work/etc/ni-seznama" "$work/etc/kljuci-uciteljev"; do
  got=$("$probe" read "$share" "$keys")
  status=$?
  if [[ $keys == */ni-seznama ]]; then
    [[ $status -eq 1 && $got == "$expected" ]] || fail "unsigned, no keys listed: \"$got\" ($status)"
  else
    [[ $status -eq 1 && $got == "Datoteka preizkusa $file ni podpisana s ključem učitelja, ki ga je navedel skrbnik, zato je kviz ne upošteva." ]] ||
      fail "unsigned, keys listed: \"$got\" ($status)"
  fi
done

rm -f "$file"
"$probe" write-signed "$share" || fail "the signed definition could not be written onto the share"
got=$("$probe" read "$share" "$work/etc/kljuci-uciteljev")
[[ $? -eq 0 && $got == "trusted 345-678D" ]] || fail "signed by a listed key: \"$got\""
# Signed, but the admin listed no key: ownership again, which the share hides.
got=$("$probe" read "$share" "$work/etc/ni-seznama")
[[ $? -eq 1 && $got == "$expected" ]] || fail "signed, no keys listed: \"$got\""
echo "unsigned refused on the share, signed by a listed key trusted"
