#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures and builds Kalvero into build/ (or the folder in $BUILD_DIR).
# Extra arguments go to CMake, e.g. -DKALVERO_TEST_MODE=ON. JOBS limits the
# parallel jobs (all cores by default); the test and lint scripts honour it too.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${BUILD_DIR:-build}"
generator=()
if [[ ! -f "$build_dir/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${generator[@]}" "$@"
cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}"
