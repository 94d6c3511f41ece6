#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's examples from the current program, under Xvfb with
# LANG=sl_SI.UTF-8: docs/window.png (the window during a quiz),
# docs/report-page.png (the PDF sheet of a test-mode quiz), the example
# result file between the README's "result example" markers, and from a
# class test of eight pupils docs/class-test.png (a quiz under the test),
# docs/overview.png (the teacher's results table) and docs/per-question.png
# (its tab "Po nalogah"). Needs a build with the tests (its test-mode
# program): scripts/test.sh, or BUILD_DIR=build scripts/build.sh
# -DBUILD_TESTING=ON, and a private mount namespace for the admin's list of
# the teacher's keys (tests/support/lab_keys.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
quiz="$build/app/kalvero"
test_mode="$build/tests/e2e/bin/kalvero"
razred="$build/classview/kalvero-razred"
for program in "$quiz" "$test_mode" "$razred"; do
  [[ -x "$program" ]] || { echo "make-docs.sh: $program is missing; build with -DBUILD_TESTING=ON" >&2; exit 1; }
done

source tests/support/drive_quiz.sh
source tests/support/lab_keys.sh
work=$(mktemp -d)
trap 'kalvero_stop; rm -rf "$work"' EXIT
mkdir "$work/home" "$work/results" "$work/rezultati" "$work/pdf"
chmod 700 "$work/home"
kalvero_start_xvfb "$work/display"
unset QT_QPA_PLATFORM
export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_CONFIG_DIRS="$work/none" \
  LANG=sl_SI.UTF-8 LC_ALL=

# The window a few seconds into a quiz, with two answers typed.
"$quiz" --report-dir "$work" &
app=$!
kalvero_find_window
xdotool windowfocus --sync "$window"
# The name field opens with its placeholder, selected by ctrl+a.
xdotool key ctrl+a
xdotool type --delay 20 "Ana Novak 5.b"
xdotool key Return
sleep 0.5
kalvero_click 238 174 # txtP0
xdotool type --delay 20 "1580"
kalvero_click 238 216 # txtP1
xdotool type --delay 20 "0,5"
sleep 1.5
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >docs/window.png
kill "$app"
wait "$app" 2>/dev/null || true
app=

# A test-mode quiz, every answer right: its PDF sheet and its result file.
"$test_mode" --report-dir "$work" --results-dir "$work/results" &
app=$!
kalvero_find_window
kalvero_press_test
kalvero_press_finish
kalvero_save_as "$work/sheet.pdf"
kalvero_press_exit
wait "$app" || true
app=
pdftoppm -png -r 90 -singlefile "$work/sheet.pdf" docs/report-page

result=$(ls "$work"/results/*.json | head -n 1)
[[ -f "$result" ]] || { echo "make-docs.sh: no result file was written" >&2; exit 1; }
# The result file, shortened to its first and last slot, into the README.
python3 - "$result" README.md <<'PYTHON'
import json, sys
result, readme = sys.argv[1], sys.argv[2]
with open(result, encoding="utf-8") as f:
    data = json.load(f)
if isinstance(data.get("slots"), list) and len(data["slots"]) > 2:
    data["slots"] = [data["slots"][0], data["slots"][-1]]
example = "```json\n" + json.dumps(data, ensure_ascii=False, indent=4, sort_keys=True) + "\n```\n"
begin = "<!-- result example: made by scripts/make-docs.sh, do not edit by hand -->\n"
end = "<!-- end of result example -->\n"
with open(readme, encoding="utf-8") as f:
    text = f.read()
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
with open(readme, "w", encoding="utf-8") as f:
    f.write(head + begin + example + end + tail)
PYTHON

# A class test: the teacher makes it with a time limit, the admin lists her
# key, and eight pupils take it in the quiz, each typing the answers (some
# of them wrong) that a test-mode run of the same test gives as right.
"$razred" --new-test --minutes 20 "$work/rezultati" >"$work/new-test.txt"
kalvero_list_teacher_key "$razred" "$work/etc-xdg"
mkdir "$work/probe"
cp "$work/rezultati/kalvero-preizkus.json" "$work/probe/"
kalvero_in_lab "$test_mode" --report-dir "$work" --results-dir "$work/probe" &
app=$!
kalvero_find_window
kalvero_press_test
kalvero_press_finish
kalvero_save_as "$work/probe.pdf"
kalvero_press_exit
wait "$app" || true
app=
pupils=("Ana Novak" "Luka Horvat" "Eva Potočnik" "Jan Kovačič" "Zala Krajnc" "Nik Zupan" "Maja Vidmar" "Tim Kos")
# Each pupil's typed answers, one field a line in the order of the Tab key
# (down the left column, questions 1 to 5 and 11, then down the right one):
# pupil i spoils the first i % 4 questions: question 1 a hundred times too
# large, question 2 left blank, question 3 the given number copied.
python3 - "$work/probe"/*_*.json "$work" "${#pupils[@]}" <<'PYTHON'
import json, sys
result, work, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(result, encoding="utf-8") as f:
    by_slot = {task["slot"]: task for task in json.load(f)["slots"]}
tasks = [by_slot[slot] for slot in range(12)]
def number(text):
    return text.rsplit(" ", 1)[0]
right = []
for task in [tasks[slot] for slot in (0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9, 11)]:
    if len(task["askedUnits"]) == 3:
        right.extend(task["correctAnswer"].split(" ")[0::2])
    else:
        right.append(number(task["correctAnswer"]))
def tenfold(text):
    whole, _, part = text.partition(",")
    digits = (whole + part + "0").lstrip("0") or "0"
    point = len(whole) + 1 - (len(whole + part + "0") - len(digits))
    return digits if point >= len(digits) else digits[:point] + "," + digits[point:] if point > 0 else "0," + "0" * -point + digits
spoils = [lambda a: tenfold(tenfold(a[0])), lambda a: "", lambda a: tasks[2]["question"].split(" ")[0]]
for i in range(count):
    answers = list(right)
    for k in range(i % 4):
        answers[k] = spoils[k](right)
    with open("%s/answers%d.txt" % (work, i), "w", encoding="utf-8") as f:
        f.write("\n".join(answers) + "\n")
PYTHON
# In a lab each pupil has an account of their own; run as root, each pupil's
# quiz runs under a numbered account of its own (no user is added), else all
# under this one, and the overview marks the second runs.
as_pupil=()
if [[ $(id -u) -eq 0 ]]; then
  chmod 1777 "$work/rezultati" "$work/pdf"
  chmod 755 "$work"
fi
for i in "${!pupils[@]}"; do
  if [[ $(id -u) -eq 0 ]]; then
    account=$((2001 + i))
    mkdir -m 700 "$work/pupil$i"
    chown "$account:2000" "$work/pupil$i"
    as_pupil=(env HOME="$work/pupil$i" XDG_RUNTIME_DIR="$work/pupil$i" XDG_CONFIG_HOME="$work/pupil$i/config"
      setpriv --reuid="$account" --regid=2000 --clear-groups)
  fi
  kalvero_in_lab "${as_pupil[@]}" "$(realpath "$quiz")" --results-dir "$work/rezultati" &
  app=$!
  kalvero_find_window
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+a
  xdotool type --delay 10 "${pupils[$i]} 6.a"
  xdotool key Return
  sleep 0.5
  kalvero_click 238 174 # txtP0
  while IFS= read -r answer; do
    [[ -z "$answer" ]] || xdotool type --delay 5 "$answer"
    xdotool key Tab
  done <"$work/answers$i.txt"
  kalvero_press_finish
  kalvero_save_as "$work/pdf/$i.pdf"
  kalvero_press_exit
  wait "$app" || true
  app=
done

# The quiz a minute into the test, with its code and the time left.
kalvero_in_lab "$quiz" --report-dir "$work" --results-dir "$work/rezultati" &
app=$!
kalvero_find_window
xdotool windowfocus --sync "$window"
xdotool key ctrl+a
xdotool type --delay 20 "Nika Golob 6.a"
xdotool key Return
sleep 0.5
kalvero_click 238 174 # txtP0
xdotool type --delay 20 "25"
sleep 2
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >docs/class-test.png
kill "$app"
wait "$app" 2>/dev/null || true
app=

# The teacher's overview of the test: the results table, then the tab
# "Po nalogah" with the first question's wrong answers.
"$razred" "$work/rezultati" &
app=$!
overview=$(xdotool search --sync --onlyvisible --name "pregled razreda" | head -n 1)
xdotool windowsize --sync "$overview" 1180 720
xdotool windowfocus --sync "$overview"
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$overview")"
# The tabs' centres, from the layout; "Potek preizkusa" comes first while
# the folder holds a test.
# They lie a line lower where the window says that all results are one
# account's.
tab_y=78
[[ $(id -u) -eq 0 ]] || tab_y=98
tab() { xdotool mousemove $((X + $1)) $((Y + tab_y)) click 1; sleep 0.8; }
tab 165 # Rezultati
xwd -silent -id "$overview" | xwdtopnm 2>/dev/null | pnmtopng >docs/overview.png
tab 249 # Po nalogah
xwd -silent -id "$overview" | xwdtopnm 2>/dev/null | pnmtopng >docs/per-question.png
kill "$app"
wait "$app" 2>/dev/null || true
app=
echo "made docs/window.png, docs/report-page.png, docs/class-test.png, docs/overview.png, docs/per-question.png" \
  "and the README's result example"
