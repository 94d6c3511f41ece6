#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A class test with a one-minute limit, for real: the teacher's program
# writes the test into the results folder, the quiz runs under Xvfb, the
# pupil types a name and one answer, and the minute runs out. The quiz then
# hands itself in: the result file is marked, the sheet is saved into the
# folder the settings name, the pupil is told, and the program ends.
set -euo pipefail
quiz=$1
razred=$2

source "$(dirname "$0")/../support/drive_quiz.sh"
source "$(dirname "$0")/../support/lab_keys.sh"
work=$(mktemp -d)
trap 'kalvero_stop; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/home/.config/Kalvero" "$work/rezultati" "$work/pdf"
chmod 700 "$work/home"
printf '[pdf]\nfolder=%s\n' "$work/pdf" >"$work/home/.config/Kalvero/Kalvero.conf"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CONFIG_DIRS="$work/none" \
  XDG_RUNTIME_DIR="$work/home" LANG=sl_SI.UTF-8 LC_ALL=
"$razred" --new-test --minutes 1 "$work/rezultati" >"$work/new-test.txt" || fail "--new-test failed"
# The quiz trusts the teacher's signed test in a folder of the command
# line's only when the admin listed her key.
kalvero_list_teacher_key "$razred" "$work/etc-xdg" || fail "--teacher-key failed"
code=$(sed -n 's/^Koda za tablo: //p' "$work/new-test.txt")
[[ -n "$code" ]] || fail "--new-test said no code: $(cat "$work/new-test.txt")"

kalvero_start_xvfb "$work/display"
unset QT_QPA_PLATFORM
cd "$work"
kalvero_in_lab "$quiz" --results-dir "$work/rezultati" &
app=$!
kalvero_find_window
# The name field, then the first answer field, where Start puts the focus.
kalvero_click 200 50
xdotool key ctrl+a
xdotool type --delay 20 "Ana Novak 7.a"
xdotool key Return
sleep 1
xdotool type --delay 20 "123"

pdf="$work/pdf/Ana Novak 7.a.pdf"
for _ in $(seq 90); do [[ -s "$pdf" ]] && break; sleep 1; done
[[ -s "$pdf" ]] || fail "the minute ran out but no sheet was saved in $work/pdf"
# The message that the time is up waits for the pupil; then the quiz ends.
sleep 1
xdotool key Return
status=0
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "the quiz is still running after the hand-in"
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || fail "the quiz ended with status $status"

results=("$work"/rezultati/*_*.json)
[[ ${#results[@]} -eq 1 && -f "${results[0]}" ]] || fail "not one result file: ${results[*]}"
json=$(cat "${results[0]}")
grep -qF "\"code\": \"$code\"" <<<"$json" || fail "the result lacks the test's code $code"
grep -qF '"handedInByLimit": true' <<<"$json" || fail "the result is not marked as handed in by the limit"
grep -qF '"limitSeconds": 60' <<<"$json" || fail "the result lacks the limit"
grep -qF '"123"' <<<"$json" || fail "the result lacks the typed answer"
pdftotext -raw "$pdf" - | grep -qF 'Ana Novak 7.a' || fail "the sheet lacks the pupil's name"
echo "class test handed in by its one-minute limit"
