#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A whole quiz in test mode, as a teacher would try it: the program runs
# under Xvfb from a folder of its own; xdotool presses the test button and
# Finish, types a file name into the real save dialog and presses Exit.
# Then both reports are read back. The program's folder is the user's own,
# so output.html lands beside the program; run as root, the folder is
# root's, which is never written into, so it lands in root's data folder
# (the scratch HOME's) instead.
set -euo pipefail
program=$1

source "$(dirname "$0")/../support/drive_quiz.sh"
work=$(mktemp -d)
trap 'kalvero_stop; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/bin" "$work/home"
chmod 700 "$work/home"
# Under a name with an extension: the reports' title is the file name
# without it, however the program is started.
cp "$program" "$work/bin/Kalvero.bin"

kalvero_start_xvfb "$work/display"
unset QT_QPA_PLATFORM
export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" LANG=sl_SI.UTF-8 LC_ALL=

cd "$work"
"$work/bin/Kalvero.bin" &
app=$!

kalvero_find_window
kalvero_press_test
kalvero_press_finish
kalvero_save_as "$work/Vzorni.pdf" || fail "the PDF was not saved"

kill -0 "$app" 2>/dev/null || fail "test mode closed the program after saving"
kalvero_press_exit
status=0
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || fail "Exit ended the program with status $status"

report="$work/bin/output.html"
elsewhere="$work/home/.local/share/Kalvero/Kalvero/output.html"
if [[ $(id -u) -eq 0 ]]; then
  report=$elsewhere
  elsewhere="$work/bin/output.html"
fi
[[ -f "$report" ]] || fail "no $report"
[[ ! -e "$elsewhere" ]] || fail "output.html was also written to $elsewhere"
html=$(iconv -f WINDOWS-1250 -t UTF-8 "$report")
grep -qF '<h3>Vzorni Ucenec</h3>' <<<"$html" || fail "output.html lacks the sample name"
grep -qF '<h3><PRE> Pravilnih: 12 &nbsp Napačnih:0 &nbsp Točk:12,5 &nbsp &nbsp 100,00 % <br>' <<<"$html" ||
  fail "output.html lacks the full-marks summary"
grep -qF '  Ocena: Odlično(5)</PRE></h3>' <<<"$html" || fail "output.html lacks grade 5"
[[ $(grep -c $'\r$' "$report") -eq $(wc -l <"$report") ]] ||
  fail "output.html has a line without CR LF"

text=$(pdftotext -raw "$work/Vzorni.pdf" -)
grep -qF 'Vzorni Ucenec' <<<"$text" || fail "the PDF lacks the sample name"
grep -qE 'Pravilnih: 12 +Napacnih: 0 +Tock: 12,5 t \(100,00 %\)' <<<"$text" || fail "the PDF lacks the summary"
grep -qF 'Ocena: Odlicno(5)' <<<"$text" || fail "the PDF lacks grade 5"
[[ $(grep -c 'Pravilno!' <<<"$text") -eq 12 ]] || fail "the PDF does not judge all twelve answers right"
[[ $(pdfinfo "$work/Vzorni.pdf" | sed -n 's/^Title: *//p') == Kalvero ]] || fail "the PDF's title is not Kalvero"
# The Slovenian date with the whole year, in both reports.
today=$(date +'%d. %m. %Y')
grep -qF "Datum: $today ob " <<<"$text" || fail "the PDF lacks today's date as $today"
grep -qF "&nbsp &nbsp$today" <<<"$html" || fail "output.html lacks today's date as $today"
echo "test-mode quiz finished end to end"
