#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A lesson watched by the teacher: a signed two-minute test in a results
# folder, twenty pupils' ordinary quizzes at once under one Xvfb, and the
# overview's "Potek preizkusa" read through AT-SPI while they write. One
# pupil's quiz is killed and started again, one runs out of time, one works
# under libfaketime's slow clock and hands in late. lesson_watched.py does
# the lesson; this script sets up the teacher, the admin's list of keys and
# the session. Skips (77) where a tool or a private mount namespace is missing.
# Usage: lesson_watched.sh KALVERO KALVERO_RAZRED CODE_PROBE SUMMARY_PROBE
set -euo pipefail
here=$(dirname "$0")
quiz=$1
razred=$2
code_probe=$3
summary=$4

skip() {
  echo "SKIPPED: $*"
  exit 77
}
for tool in Xvfb dbus-run-session unshare; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh --test)"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
faketime_lib=
for lib in /usr/lib/*/faketime/libfaketime.so.1; do [[ -f $lib ]] && { faketime_lib=$lib; break; }; done
[[ -n "$faketime_lib" ]] || skip "libfaketime is not installed (scripts/install-deps.sh --test)"
# An ordinary account would need a user namespace for the lab's /etc/xdg, in
# which it is root: D-Bus refuses a client whose uid it sees otherwise than
# the client says, so the quizzes could not reach the accessibility bus.
[[ $(id -u) -eq 0 ]] || skip "the quizzes on the accessibility bus in a mount namespace of their own need root"
source "$here/../support/drive_quiz.sh"
source "$here/../support/lab_keys.sh"

work=$(mktemp -d)
trap 'kalvero_stop; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The teacher: her own data folder, where --new-test makes her key.
mkdir -p "$work/teacher" "$work/rezultati"
chmod 700 "$work/teacher"
export HOME="$work/teacher" XDG_CONFIG_HOME="$work/teacher/.config" XDG_DATA_HOME="$work/teacher/.local/share" \
  XDG_CONFIG_DIRS="$work/none" XDG_RUNTIME_DIR="$work/teacher" LANG=sl_SI.UTF-8 LC_ALL=
# The folder as the README sets it: set-group-ID, sticky, pupils may create
# files but not list it.
chmod 3773 "$work/rezultati"
"$razred" --new-test --minutes 2 "$work/rezultati" >"$work/new-test.txt" || fail "--new-test failed"
code=$(sed -n 's/^Koda za tablo: //p' "$work/new-test.txt")
[[ -n "$code" ]] || fail "--new-test said no code: $(cat "$work/new-test.txt")"
[[ -s "$work/teacher/.local/share/Kalvero/kalvero-razred/skrivni-kljuc-preizkusov" ]] ||
  fail "the teacher's key is not in her own data folder"
kalvero_list_teacher_key "$razred" "$work/etc-xdg" || fail "--teacher-key failed"

kalvero_start_xvfb "$work/display"
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0 GTK_MODULES=
export LESSON_WORK="$work" LESSON_CODE="$code" LESSON_ETC="$kalvero_lab_etc" LESSON_FAKETIME="$faketime_lib"
cd "$work"
status=0
dbus-run-session -- /usr/bin/python3 "$here/lesson_watched.py" "$quiz" "$razred" "$code_probe" "$summary" || status=$?
if [[ $status -ne 0 ]]; then
  for log in "$work"/*.log; do [[ -s "$log" ]] && { echo "== $log"; grep -v "QAccessibleTable::child: Invalid index" "$log" | tail -n 20; }; done
fi
exit "$status"
