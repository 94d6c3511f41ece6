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
  # --- lab install: Qt's Slovenian texts and the locale they are tested
  # under, the .deb and its checks, the Wayland run (weston headless) ---
  qt6-translations-l10n locales shared-mime-info
  dpkg-dev lintian file man-db
  weston qt6-wayland
  # --- end lab install ---
)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

# Lab install: the dialogs are tested under LANG=sl_SI.UTF-8, which glibc must have.
ensure_slovenian_locale() {
  locale -a 2>/dev/null | grep -qix 'sl_SI.utf8' && return 0
  "${as_root[@]}" sed -i 's/^# *\(sl_SI.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^sl_SI.UTF-8 UTF-8' /etc/locale.gen || echo 'sl_SI.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  "${as_root[@]}" locale-gen >/dev/null
}

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
as_root=()
if [[ $(id -u) -ne 0 ]] && command -v sudo >/dev/null; then
  as_root=(sudo)
fi
if [[ ${#missing[@]} -eq 0 ]]; then
  ensure_slovenian_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
if [[ $(id -u) -ne 0 && ${#as_root[@]} -eq 0 ]]; then
  echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
ensure_slovenian_locale
