#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Kalvero needs, only those that are missing.
# Needs root or sudo.
#   (none) or --build  what building, installing and running the program needs
#   --test             also what the tests, the benchmarks and the lint need
#   --fuzz             also clang and its fuzzer runtime
# The modes may be combined; each includes the build packages.
set -euo pipefail

build_packages=(
  g++ make cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins
  libhpdf-dev zlib1g-dev libsimdjson-dev libsodium-dev
  fonts-liberation fonts-dejavu-core
  locales qt6-translations-l10n libc-l10n
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xvfb xauth xdotool chromium
  # the PDFs' structure and their embedded fonts' maps checked (qpdf --check)
  qpdf
  # a faked clock for the start record's ctime (tests/results/start_record_ctime.sh)
  faketime libfaketime
  desktop-file-utils appstream clang-format clang-tidy
  # Unicode's character data: the hidden characters' table is checked against it
  unicode-data
  # the README's pictures from the running program (scripts/make-docs.sh)
  x11-apps netpbm python3
  # --- lab install: the .deb and its checks, the Wayland run (weston
  # headless) ---
  shared-mime-info
  dpkg-dev lintian file man-db x11-utils
  weston qt6-wayland
  # --- end lab install ---
  # --- class overview (kalvero-razred) and result files: a Samba share on
  # 127.0.0.1 mounted through FUSE for the load test, and LibreOffice Calc
  # headless to open the exported CSV and .xlsx, unzip to read the .xlsx's
  # own sheet ---
  samba smbnetfs fuse3 libreoffice-calc-nogui unzip
  # --- class overview: end ---
  # --- accessibility: the AT-SPI tree under a private session bus, and
  # one Orca run with its speech written to its debug log, also beside
  # another Orca of the account (found with pgrep, as Orca finds it) ---
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 orca speech-dispatcher procps
  # --- accessibility: end ---
)
fuzz_packages=(clang libclang-rt-14-dev)

packages=("${build_packages[@]}")
for mode in "$@"; do
  case "$mode" in
    --build) ;;
    --test) packages+=("${test_packages[@]}") ;;
    --fuzz) packages+=("${fuzz_packages[@]}") ;;
    *)
      echo "usage: $0 [--build] [--test] [--fuzz]" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
# The C library's Slovenian locale: the reports take its date and time forms.
locale_missing=false
if ! locale -a 2>/dev/null | grep -qix 'sl_SI.utf-\?8'; then
  locale_missing=true
fi
if [[ ${#missing[@]} -eq 0 && $locale_missing == false ]]; then
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    needs=("${missing[@]}")
    [[ $locale_missing == true ]] && needs+=("the sl_SI.UTF-8 locale")
    echo "Missing, and installing needs root: ${needs[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [[ $locale_missing == true ]]; then
  echo "Generating the sl_SI.UTF-8 locale"
  "${as_root[@]}" sed -i 's/^# *\(sl_SI.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^sl_SI.UTF-8 UTF-8' /etc/locale.gen || echo 'sl_SI.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  "${as_root[@]}" locale-gen
fi
