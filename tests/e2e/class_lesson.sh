#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A lesson end to end: the teacher makes a test with --new-test in the
# results folder, twenty pupils each do the quiz under Xvfb (the test
# button fills in the right answers, the pupil types a name and spoils
# some of them, then finishes and saves the sheet), and the overview's CSV
# and its per-question view must show what each quiz wrote.
set -euo pipefail
quiz=$1
razred=$2
summary=$3
pupils=${PUPILS:-20}

source "$(dirname "$0")/../support/drive_quiz.sh"
source "$(dirname "$0")/../support/lab_keys.sh"
work=$(mktemp -d)
trap 'kalvero_stop; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/home" "$work/rezultati" "$work/pdf"
chmod 700 "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CONFIG_DIRS="$work/none" \
  XDG_RUNTIME_DIR="$work/home" LANG=sl_SI.UTF-8 LC_ALL=
"$razred" --new-test "$work/rezultati" >"$work/new-test.txt" || fail "--new-test failed"
# The quiz trusts the teacher's signed test in a folder of the command
# line's only when the admin listed her key.
kalvero_list_teacher_key "$razred" "$work/etc-xdg" || fail "--teacher-key failed"
code=$(sed -n 's/^Koda za tablo: //p' "$work/new-test.txt")

kalvero_start_xvfb "$work/display"
unset QT_QPA_PLATFORM
cd "$work"
# The answer fields txtP0 to txtP3 down the left column: the quiz area at
# 9, 97, the fields at x 146 (168 wide) and y 62 + 42 k (31 high).
spoil() { kalvero_click $((9 + 146 + 84)) $((97 + 62 + 42 * $1 + 15)); xdotool key ctrl+a; xdotool type "0"; }
for i in $(seq "$pupils"); do
  kalvero_in_lab "$quiz" --results-dir "$work/rezultati" &
  app=$!
  kalvero_find_window
  kalvero_press_test
  kalvero_click 200 50
  xdotool key ctrl+a
  xdotool type --delay 10 "Ucenec $i"
  for k in $(seq 0 $((i % 4 - 1))); do spoil "$k"; done
  kalvero_press_finish
  kalvero_save_as "$work/pdf/Ucenec $i.pdf" || fail "pupil $i: the sheet was not saved"
  kalvero_press_exit
  wait "$app" || fail "pupil $i: the quiz ended badly"
  app=
done

# Every result belongs to the test, and all twenty show the same questions.
results=("$work"/rezultati/*_*.json)
[[ ${#results[@]} -eq $pupils ]] || fail "${#results[@]} result files for $pupils pupils"
for file in "${results[@]}"; do
  grep -qF "\"code\": \"$code\"" "$file" || fail "$file lacks the test's code $code"
done
questions() { grep -F '"question":' "$1" | tr -d ' '; }
first=$(questions "${results[0]}")
for file in "${results[@]}"; do [[ $(questions "$file") == "$first" ]] || fail "$file has other questions"; done

"$razred" --csv "$work/rezultati" >"$work/razred.csv" 2>"$work/razred.err" || fail "--csv failed: $(cat "$work/razred.err")"
[[ ! -s "$work/razred.err" ]] || fail "the overview refused files: $(cat "$work/razred.err")"
[[ $(($(wc -l <"$work/razred.csv") - 1)) -eq $pupils ]] || fail "the CSV has not $pupils rows"
# Right answers, points, percent and grade by the number of spoilt answers.
expected=('12;0;12,5;100,00;5' '11;1;11,5;92,00;5' '10;2;10,5;84,00;4' '9;3;9,5;76,00;3')
for i in $(seq "$pupils"); do
  row=$(grep -F "\"Ucenec $i\";" "$work/razred.csv") || fail "no row for Ucenec $i"
  totals=$(cut -d';' -f4-8 <<<"$row")
  [[ $totals == "${expected[$((i % 4))]}" ]] || fail "Ucenec $i: $totals, not ${expected[$((i % 4))]}"
  [[ $(cut -d';' -f11 <<<"$row" | tr -d '"\r') == "" ]] || fail "Ucenec $i is marked: $row"
done
# The per-question view: pupil i spoilt the first i % 4 answers of the left
# column (slots 0, 1, 2) with "0"; each question is the one all were asked.
"$summary" "$work/rezultati" >"$work/summary.txt" || fail "the summary probe failed"
[[ $(head -n 1 "$work/summary.txt") -eq $pupils ]] || fail "the summary counts $(head -n 1 "$work/summary.txt") pupils"
mapfile -t asked < <(grep -F '"question":' "${results[0]}" | sed 's/.*"question": "\(.*\)",*$/\1/')
spoilt=(0 0 0)
for i in $(seq "$pupils"); do for k in $(seq 0 $((i % 4 - 1))); do spoilt[k]=$((spoilt[k] + 1)); done; done
for slot in $(seq 0 11); do
  IFS=';' read -r right question wrong count < <(sed -n "$((slot + 2))p" "$work/summary.txt")
  [[ $question == "${asked[$slot]}" ]] || fail "slot $slot shows the question '$question', not '${asked[$slot]}'"
  expected=$pupils
  [[ $slot -lt 3 ]] && expected=$((pupils - spoilt[slot]))
  [[ $right -eq $expected ]] || fail "slot $slot: $right right, not $expected"
  if [[ $slot -lt 3 && ${spoilt[$slot]} -gt 0 ]]; then
    [[ $wrong == "0 "* && $count -eq ${spoilt[$slot]} ]] || fail "slot $slot: most common wrong '$wrong' ($count)"
  else
    [[ -z $wrong && $count -eq 0 ]] || fail "slot $slot: a wrong answer '$wrong' where none was given"
  fi
done
echo "a lesson of $pupils pupils under test $code, every result in the overview"
