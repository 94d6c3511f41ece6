# SPDX-License-Identifier: MIT
# The admin's list of the teachers' keys for a test, sourced by its script:
# kalvero_list_teacher_key puts the key kalvero-razred --teacher-key prints
# into a scratch copy of /etc/xdg, and kalvero_in_lab runs a program that
# sees that copy as /etc/xdg, in a private mount namespace (for an ordinary
# account also a user namespace, where the account and its files are
# root's). The machine's own /etc is never touched. Exits 77 (skipped)
# where no such namespace can be had.
if [[ $(id -u) -eq 0 ]]; then
  kalvero_lab_unshare=(unshare -m --propagation private)
else
  kalvero_lab_unshare=(unshare -r -m --propagation private)
fi
if ! "${kalvero_lab_unshare[@]}" true 2>/dev/null; then
  echo "SKIPPED: no private mount namespace here (${kalvero_lab_unshare[*]})"
  exit 77
fi

# kalvero_list_teacher_key RAZRED FOLDER: FOLDER becomes /etc/xdg in the lab.
kalvero_list_teacher_key() {
  mkdir -p "$2/Kalvero"
  "$1" --teacher-key >"$2/Kalvero/kljuci-uciteljev" || return 1
  chmod 755 "$2" "$2/Kalvero"
  chmod 644 "$2/Kalvero/kljuci-uciteljev"
  kalvero_lab_etc=$2
}

# kalvero_in_lab PROGRAM ARGUMENTS...: the program itself, under the same
# process id, so that $! after a & is the program's.
kalvero_in_lab() {
  "${kalvero_lab_unshare[@]}" sh -c 'mount --bind "$0" /etc/xdg && exec "$@"' "$kalvero_lab_etc" "$@"
}
