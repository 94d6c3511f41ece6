#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The lab install as a pupil meets it, in a throwaway root: a test-mode
# build of the .deb is installed with dpkg -i into an overlay of / (its
# upper layer a tmpfs in a private mount namespace, dropped at the end), a
# new ordinary user there runs /usr/bin/kalvero under Xvfb through a whole
# quiz (xdotool presses the test button and Finish, types a file name into
# the real save dialog and presses Exit). output.html must land in that
# user's data folder, the PDF where it was saved, and nothing under /usr.
# The quiz's package alone brings no kalvero-razred, which the teacher's
# package adds after it, with its own files. The machine's own /usr, /etc, /var and /home never change. Needs root,
# unshare and overlayfs; exits 77 (skipped) with the reason without them.
set -euo pipefail

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ ${1:-} == --inside ]]; then
  # In the private mount namespace: make the throwaway root and run the
  # quiz in it.
  deb=$2
  base=$3
  # shellcheck source=tests/packaging/throwaway_root.sh
  source "$(dirname "$0")/throwaway_root.sh"
  root=$(MakeThrowawayRoot "$base")
  cp "$deb" "$root/tmp/kalvero.deb"
  cp "$4" "$root/tmp/kalvero-razred.deb"
  cp "$0" "$root/tmp/installed_quiz.sh"
  cp "$(dirname "$0")/../support/drive_quiz.sh" "$root/tmp/drive_quiz.sh"
  exec chroot "$root" /bin/bash /tmp/installed_quiz.sh --in-root /tmp/kalvero.deb
fi

if [[ ${1:-} != --in-root ]]; then
  source_dir=$1
  work_dir=$2
  [[ $(id -u) -eq 0 ]] || skip "installing a package and adding a user need root (in a throwaway root)"
  command -v unshare >/dev/null || skip "unshare (util-linux) is missing"
  # shellcheck source=tests/packaging/throwaway_root.sh
  source "$(dirname "$0")/throwaway_root.sh"
  CanMakeThrowawayRoot || skip "this machine cannot make an overlay of / in a private mount namespace"

  # The same sources with the test button; only the package is made.
  build="$work_dir/build"
  generator=()
  [[ -f "$build/CMakeCache.txt" ]] || ! command -v ninja >/dev/null || generator=(-G Ninja)
  cmake -S "$source_dir" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVERO_TEST_MODE=ON \
    -DKALVERO_BUILD_TESTS=OFF -DBUILD_TESTING=OFF -DKALVERO_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" --parallel "${JOBS:-8}" >/dev/null
  rm -rf "$work_dir/deb"
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work_dir/deb" >/dev/null
  deb=$(ls "$work_dir"/deb/kalvero_*.deb)
  teacher_deb=$(ls "$work_dir"/deb/kalvero-razred_*.deb)

  base=$(mktemp -d /tmp/kalvero-throwaway-root.XXXXXX)
  status=0
  unshare -m --propagation private -- "$0" --inside "$deb" "$base" "$teacher_deb" || status=$?
  rmdir "$base"
  exit "$status"
fi

# In the throwaway root.
deb=$2
source /tmp/drive_quiz.sh
# host_unchanged.sh looks for names of this form on the machine.
pupil=kalvero-pupil-$$
# Only the processes started here; the mounts go with the namespace.
cleanup() {
  kalvero_stop
  rm -rf "${runtime:-}" "${display_file:-}"
}
trap cleanup EXIT

dpkg -i "$deb" >/dev/null
[[ -x /usr/bin/kalvero ]] || fail "the package installed no /usr/bin/kalvero"
# A pupil's machine has no program that prints a test's key.
[[ ! -e /usr/bin/kalvero-razred ]] || fail "the quiz's package installed /usr/bin/kalvero-razred"

useradd --create-home --shell /bin/bash "$pupil"
home=$(getent passwd "$pupil" | cut -d: -f6)
as_pupil() { runuser -u "$pupil" -- "$@"; }
as_pupil test ! -w /usr/bin || fail "$pupil may write to /usr/bin"
runtime=$(mktemp -d)
chown "$pupil:" "$runtime"
chmod 700 "$runtime"

display_file=$(mktemp)
kalvero_start_xvfb "$display_file"

cd /
runuser -u "$pupil" -- env -i HOME="$home" USER="$pupil" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
  XDG_RUNTIME_DIR="$runtime" LANG=sl_SI.UTF-8 /usr/bin/kalvero 2>"$runtime/stderr" &
app=$!

kalvero_find_window
# The window belongs to its menu entry: its class is the entry's StartupWMClass.
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
grep -qx "StartupWMClass=$wm_class" /usr/share/applications/si.kalvero.Kalvero.desktop ||
  fail "the window's class '$wm_class' is not the desktop entry's StartupWMClass"
kalvero_press_test
kalvero_press_finish
kalvero_save_as "$home/Vzorni.pdf" || fail "no PDF was saved; the program said: $(cat "$runtime/stderr")"
kalvero_press_exit
status=0
wait "$app" || status=$?
app=
[[ $status -eq 0 ]] || fail "Exit ended the program with status $status"

report="$home/.local/share/Kalvero/Kalvero/output.html"
[[ -f "$report" ]] || fail "no output.html in the pupil's data folder; the program said: $(cat "$runtime/stderr")"
[[ $(stat -c %U "$report") == "$pupil" ]] || fail "output.html does not belong to the pupil"
html=$(iconv -f WINDOWS-1250 -t UTF-8 "$report")
grep -qF '<h3>Vzorni Ucenec</h3>' <<<"$html" || fail "output.html lacks the sample name"
grep -qF '  Ocena: Odlično(5)</PRE></h3>' <<<"$html" || fail "output.html lacks grade 5"
pdftotext -raw "$home/Vzorni.pdf" - | grep -qF 'Vzorni Ucenec' || fail "the PDF lacks the sample name"
[[ $(stat -c %U "$home/Vzorni.pdf") == "$pupil" ]] || fail "the PDF does not belong to the pupil"

# Nothing written under /usr: no file of the pupil's, no report.
leftovers=$(find /usr -xdev \( -user "$pupil" -o -name output.html \) -print 2>/dev/null | head)
[[ -z "$leftovers" ]] || fail "written under /usr: $leftovers"
[[ ! -s "$runtime/stderr" ]] || grep -v '^qt\.' "$runtime/stderr" | { ! grep -q .; } ||
  fail "the program warned: $(cat "$runtime/stderr")"

# The teacher's package on its own: it needs nothing of the quiz's package.
dpkg -r kalvero >/dev/null
dpkg -i /tmp/kalvero-razred.deb >/dev/null
[[ ! -e /usr/bin/kalvero ]] || fail "removing kalvero left /usr/bin/kalvero"
version=$(runuser -u "$pupil" -- env -i HOME="$home" PATH=/usr/bin:/bin /usr/bin/kalvero-razred --version) ||
  fail "the installed kalvero-razred does not run"
[[ $version == "kalvero-razred "* ]] || fail "kalvero-razred --version says: $version"

echo "installed packages: $(dpkg-query -W -f='${Package} ${Version}  ' kalvero kalvero-razred 2>/dev/null)"
echo "files of the pupil's quiz:"
find "$home" -type f \( -name output.html -o -name '*.pdf' \) -printf '  %p %u %m\n' | sort
echo "the teacher's package's files:"
dpkg -L kalvero-razred | sed 's/^/  /'
