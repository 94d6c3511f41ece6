#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing for the program alone, builds Kalvero without its
# tests and benchmarks, and starts it. Needs a display.
#
#   scripts/run.sh           the quiz
#   scripts/run.sh --class   the quiz with a scratch results folder, and the
#                            teacher's overview kalvero-razred on that folder;
#                            the folder is removed when both have closed
set -euo pipefail
cd "$(dirname "$0")/.."

class=false
case "${1:-}" in
"") ;;
--class) class=true ;;
*)
  echo "usage: scripts/run.sh [--class]" >&2
  exit 2
  ;;
esac

scripts/install-deps.sh --build
scripts/build.sh -DBUILD_TESTING=OFF -DKALVERO_BUILD_BENCHMARKS=OFF
build="${BUILD_DIR:-build}"
$class || exec "$build/app/kalvero"

results=$(mktemp -d "${TMPDIR:-/tmp}/kalvero-rezultati.XXXXXX")
trap 'rm -rf "$results"' EXIT
echo "results folder: $results"

# The first shown window of a process, waited for at most 20 s.
window_of() {
  timeout 20 xdotool search --sync --onlyvisible --pid "$1" 2>/dev/null | head -n 1
}

# The quiz in the top left corner and the overview to its right where the
# screen leaves room, else in the bottom right corner, where it covers least
# of the quiz (at 1920x1080 a corner of its empty right part). Qt's
# -geometry cannot do it: both programs refuse Qt's own options. Wayland
# lets no program place a window, so this is for X11 with xdotool (installed
# with the test tools); elsewhere the window manager places both.
place_side_by_side() {
  local quiz_window overview_window screen quiz_size overview_size x y
  quiz_window=$(window_of "$1") && [[ -n "$quiz_window" ]] || return 0
  overview_window=$(window_of "$2") && [[ -n "$overview_window" ]] || return 0
  read -r -a screen < <(xdotool getdisplaygeometry)
  read -r -a quiz_size < <(xdotool getwindowgeometry --shell "$quiz_window" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd ' ')
  read -r -a overview_size < <(xdotool getwindowgeometry --shell "$overview_window" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd ' ')
  x=$((screen[0] - overview_size[0]))
  y=0
  if ((x >= quiz_size[0])); then
    x=${quiz_size[0]}
  else
    y=$((screen[1] - overview_size[1]))
    ((y > quiz_size[1])) && y=${quiz_size[1]}
  fi
  ((x < 0)) && x=0
  ((y < 0)) && y=0
  xdotool windowmove "$quiz_window" 0 0 windowmove "$overview_window" "$x" "$y"
}

"$build/app/kalvero" --results-dir "$results" &
quiz=$!
"$build/classview/kalvero-razred" "$results" &
overview=$!
if [[ -n "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] && command -v xdotool >/dev/null; then
  place_side_by_side "$quiz" "$overview" || true
fi
wait "$quiz" "$overview" || true
