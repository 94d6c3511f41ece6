#!/usr/bin/env bash
# Installs what is missing, builds Kalvero with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/lint.sh --format-only
scripts/build.sh -DKALVERO_BUILD_TESTS=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
