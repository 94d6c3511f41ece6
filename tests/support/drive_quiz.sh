# SPDX-License-Identifier: MIT
# Driving the quiz's window under Xvfb with xdotool, for the end-to-end run,
# the package test and scripts/make-docs.sh. Sourced; the caller starts the
# program as $app and calls kalvero_stop at the end.

# Starts Xvfb on a free display and exports DISPLAY. $1: a scratch file.
kalvero_start_xvfb() {
  exec 3>"$1"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [[ -s "$1" ]] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$1")"
}

# Waits for the quiz window; sets window, and X and Y of its top left.
kalvero_find_window() {
  window=$(xdotool search --sync --onlyvisible --name "Kalvero - P R E T V O R B E" | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# A click at a point of the window.
kalvero_click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; sleep 0.5; }

# Button centres, from the layout: the command box at 9, 432 with its client
# area 2 right and 17 down.
kalvero_press_test() { kalvero_click $((9 + 2 + 196 + 44)) $((432 + 17 + 16 + 20)); }  # btnTst
kalvero_press_finish() { kalvero_click $((9 + 2 + 624 + 117)) $((432 + 17 + 8 + 24)); } # btnOK
kalvero_press_exit() { kalvero_click $((9 + 2 + 15 + 52)) $((432 + 17 + 8 + 24)); }     # btnIzhod

# Saves the PDF under $1 in the save dialog, the window's second one, which
# opens with the suggested name selected, so typing replaces it. Fails when
# no dialog appears or no file is written.
kalvero_save_as() {
  local dialog=
  for _ in $(seq 100); do
    dialog=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" | tail -n 1 || true)
    [[ -n "$dialog" ]] && break
    sleep 0.1
  done
  [[ -n "$dialog" ]] || { echo "no save dialog" >&2; return 1; }
  xdotool windowfocus --sync "$dialog"
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
  for _ in $(seq 100); do [[ -s "$1" ]] && break; sleep 0.1; done
  [[ -s "$1" ]] || { echo "no PDF was saved as $1" >&2; return 1; }
  sleep 0.5
}

# Ends the program and Xvfb, where still running.
kalvero_stop() {
  [[ -n "${app:-}" ]] && kill "$app" 2>/dev/null || true
  [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true
}
