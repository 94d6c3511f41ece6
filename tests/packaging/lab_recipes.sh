#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's lab recipes, as it writes them, in a throwaway root (an
# overlay of / on a tmpfs in a private mount namespace, dropped at the end),
# under umask 077 and 022: the install for everybody and the one in a
# pupil's home (with the command that puts the menu entries where a desktop
# reads them) give every folder and program 0755 and every other file 0644;
# the folders of "Folders and their modes" get their modes, and in the
# results, hand-in and per-pupil report folders pupil ana puts a file in
# with the mode Kalvero gives it (0640), pupil bor can neither list the
# folder nor read nor remove ana's file, and the teacher reads both. Needs
# root, unshare and overlayfs; exits 77 (skipped) with the reason without
# them. Usage: lab_recipes.sh README BUILD_DIR
set -euo pipefail

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ ${1:-} == --inside ]]; then
  base=$2
  # shellcheck source=tests/packaging/throwaway_root.sh
  source "$(dirname "$0")/throwaway_root.sh"
  root=$(MakeThrowawayRoot "$base")
  # The build and its sources, which the install reads, wherever they lie.
  KeepInThrowawayRoot "$base" "$root" "$4"
  KeepInThrowawayRoot "$base" "$root" "$(dirname "$3")"
  cp "$0" "$root/tmp/lab_recipes.sh"
  cp "$3" "$root/tmp/README.md"
  exec chroot "$root" /bin/bash /tmp/lab_recipes.sh --in-root /tmp/README.md "$4"
fi

if [[ ${1:-} != --in-root ]]; then
  readme=$(realpath "$1")
  build=$(realpath "$2")
  [[ $(id -u) -eq 0 ]] || skip "installing for everybody and adding users need root (in a throwaway root)"
  command -v unshare >/dev/null || skip "unshare (util-linux) is missing"
  [[ $(findmnt -n -o TARGET --target "$build") == / ]] || skip "the build folder is not on the root file system"
  # shellcheck source=tests/packaging/throwaway_root.sh
  source "$(dirname "$0")/throwaway_root.sh"
  CanMakeThrowawayRoot || skip "this machine cannot make an overlay of / in a private mount namespace"
  # What the recipes make, as the machine has it before and after (the
  # build folder's install records are written in the throwaway root only;
  # other tests write the machine's own meanwhile).
  machine() {
    getent passwd ana bor ucitelj || true
    getent group pupils teachers || true
    find /srv /home -maxdepth 1 \( -name 'kalvero*' -o -name ana -o -name bor -o -name ucitelj \) -printf '%p %m\n' \
      2>/dev/null || true
  }
  before=$(machine)
  base=$(mktemp -d /tmp/kalvero-throwaway-root.XXXXXX)
  status=0
  unshare -m --propagation private -- "$0" --inside "$base" "$readme" "$build" || status=$?
  rmdir "$base"
  [[ $status -eq 0 ]] || exit "$status"
  [[ "$(machine)" == "$before" ]] || fail "the recipes changed the machine: $(diff <(echo "$before") <(machine))"
  exit 0
fi

# In the throwaway root.
readme=$2
build=$3
for name in ana bor ucitelj; do
  ! getent passwd "$name" >/dev/null || fail "the machine has a user $name already"
done
groupadd pupils
groupadd teachers
useradd --create-home -g pupils ana
useradd --create-home -g pupils bor
useradd --create-home -g teachers ucitelj

# The README's own commands: each `install -d ...` of its folders, and the
# line that copies the menu entries.
mapfile -t folder_recipes < <(python3 -c '
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
for span in re.findall(r"`(install -d [^`]*)`", text):
    print(" ".join(span.split()))' "$readme")
menu_recipe=$(grep -m1 '^mkdir -p ~/.local/share && cp ' "$readme") || fail "the README gives no command for the menu entries"
[[ ${#folder_recipes[@]} -ge 4 ]] || fail "the README's folder recipes were not found: ${folder_recipes[*]}"

# Every folder and program under $1 0755, every other file 0644, owned by $2.
check_install() {
  local wrong
  wrong=$(find "$1" \( \( -type d ! -perm 0755 \) -o \( -type f -path "$1/bin/*" ! -perm 0755 \) -o \
    \( -type f ! -path "$1/bin/*" ! -perm 0644 \) -o ! -user "$2" \) -printf '%m %u %p\n')
  [[ -z $wrong ]] || fail "under umask $umask the install in $1 left:"$'\n'"$wrong"
  [[ -x $1/bin/kalvero && -x $1/bin/kalvero-razred ]] || fail "no programs in $1/bin"
}

as() { local user=$1; shift; runuser -u "$user" -- env -i HOME="/home/$user" PATH=/usr/bin:/bin bash -c "umask $umask; $*"; }

# $1 a folder where ana puts a file, bor must not reach it, the teacher must.
check_reach() {
  local folder=$1 file=$1/ana.pdf
  as ana "printf 'ana' >'$file' && chmod 0640 '$file'" || fail "ana cannot put a file into $folder"
  as bor "printf 'bor' >'$folder/bor.pdf' && chmod 0640 '$folder/bor.pdf'" || fail "bor cannot put a file into $folder"
  [[ $(stat -c %G "$file") == teachers ]] || fail "ana's file in $folder is not the teachers' group's"
  ! as bor "ls '$folder'" >/dev/null 2>&1 || fail "bor can list $folder"
  ! as bor "cat '$file'" >/dev/null 2>&1 || fail "bor can read ana's file in $folder"
  ! as bor "rm -f '$file'" 2>/dev/null || fail "bor can remove ana's file in $folder"
  [[ $(as ucitelj "ls '$folder'" | tr '\n' ' ') == "ana.pdf bor.pdf " ]] || fail "the teacher cannot list $folder"
  [[ $(as ucitelj "cat '$file' '$folder/bor.pdf'") == anabor ]] || fail "the teacher cannot read the files in $folder"
}

for umask in 077 022; do
  rm -rf /srv/kalvero /srv/kalvero-* /home/ana/Kalvero /home/ana/.local
  umask "$umask"

  # 3. One install for everybody.
  cmake --install "$build" --prefix /srv/kalvero >/dev/null
  check_install /srv/kalvero root

  # 2. A folder in a pupil's own home, and the menu entries where a desktop reads them.
  rm -rf "$build"/install_manifest*.txt "$build"/*/desktop-entry-*
  chown ana "$build" "$build/packaging" "$build/classview"
  as ana "cmake --install '$build' --prefix ~/Kalvero" >/dev/null || fail "the home install failed under umask $umask"
  chown root "$build" "$build/packaging" "$build/classview"
  check_install /home/ana/Kalvero ana
  as ana "$menu_recipe" || fail "the README's command for the menu entries failed"
  for entry in Kalvero:kalvero KalveroRazred:kalvero-razred; do
    desktop=/home/ana/.local/share/applications/si.kalvero.${entry%%:*}.desktop
    grep -qx "Exec=\"/home/ana/Kalvero/bin/${entry#*:}\"" "$desktop" || fail "$desktop does not start ~/Kalvero/bin/${entry#*:}"
    [[ -f /home/ana/.local/share/icons/hicolor/scalable/apps/si.kalvero.${entry%%:*}.svg ]] ||
      fail "no icon of ${entry%%:*} in ~/.local/share/icons"
  done

  # The folders and their modes.
  for recipe in "${folder_recipes[@]}"; do
    eval "$recipe" || fail "the README's '$recipe' failed"
  done
  for expected in "/srv/kalvero-porocila/ana 2750 ana:teachers" "/srv/kalvero-porocila/7a 2770 root:pupils" \
    "/srv/kalvero-oddaja/7a 3773 ucitelj:teachers" "/srv/kalvero-rezultati/7a 3773 ucitelj:teachers"; do
    read -r folder mode owner <<<"$expected"
    [[ $(stat -c '%a %U:%G' "$folder") == "$mode $owner" ]] ||
      fail "under umask $umask $folder is $(stat -c '%a %U:%G' "$folder"), not $mode $owner"
  done
  check_reach /srv/kalvero-rezultati/7a
  check_reach /srv/kalvero-oddaja/7a
  # A pupil's own report folder: only that pupil writes, the teachers read.
  as ana "printf 'ana' >/srv/kalvero-porocila/ana/output.html && chmod 0640 /srv/kalvero-porocila/ana/output.html" ||
    fail "ana cannot write her report"
  ! as bor "ls /srv/kalvero-porocila/ana" >/dev/null 2>&1 || fail "bor can list ana's report folder"
  ! as bor "cat /srv/kalvero-porocila/ana/output.html" >/dev/null 2>&1 || fail "bor can read ana's report"
  [[ $(as ucitelj "cat /srv/kalvero-porocila/ana/output.html") == ana ]] || fail "the teacher cannot read ana's report"
  echo "umask $umask: the installs, the menu entries, the folders and each one's reach as the README says"
done
