#!/usr/bin/env bash
# Installs the Debian packages Kalvero needs to build, test and run, only
# those that are missing. Needs root or sudo. With --fuzz, also clang and
# its fuzzer runtime.
set -euo pipefail

packages=(
  g++ make cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins
  libhpdf-dev
  fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xvfb xauth xdotool chromium
  desktop-file-utils appstream clang-format clang-tidy
  # --- class overview (kalvero-razred) and result files: begin ---
  # a Samba share on 127.0.0.1 mounted through FUSE for the load test, and
  # LibreOffice Calc headless to open the exported CSV
  samba smbnetfs fuse3 libreoffice-calc-nogui
  # Qt's own dialogs in Slovenian
  qt6-translations-l10n
  # --- class overview: end ---
)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
