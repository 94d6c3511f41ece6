#!/usr/bin/env bash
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
  libhpdf-dev
  fonts-liberation
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xvfb xauth xdotool chromium
  desktop-file-utils appstream clang-format clang-tidy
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
