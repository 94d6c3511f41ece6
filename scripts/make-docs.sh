#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the README's examples from the current program, under Xvfb with
# LANG=sl_SI.UTF-8: docs/window.png (the window during a quiz),
# docs/report-page.png (the PDF sheet of a test-mode quiz) and the example
# result file between the README's "result example" markers. Needs a build
# with the tests (its test-mode program): scripts/test.sh, or
# BUILD_DIR=build scripts/build.sh -DBUILD_TESTING=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
quiz="$build/app/kalvero"
test_mode="$build/tests/e2e/bin/kalvero"
for program in "$quiz" "$test_mode"; do
  [[ -x "$program" ]] || { echo "make-docs.sh: $program is missing; build with -DBUILD_TESTING=ON" >&2; exit 1; }
done

source tests/support/drive_quiz.sh
work=$(mktemp -d)
trap 'kalvero_stop; rm -rf "$work"' EXIT
mkdir "$work/home" "$work/results"
chmod 700 "$work/home"
kalvero_start_xvfb "$work/display"
unset QT_QPA_PLATFORM
export HOME="$work/home" XDG_RUNTIME_DIR="$work/home" XDG_CONFIG_HOME="$work/home/config" LANG=sl_SI.UTF-8 LC_ALL=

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
echo "made docs/window.png, docs/report-page.png and the README's result example"
