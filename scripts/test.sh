#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Kalvero with its tests and runs them all,
# and checks the formatting. Fails when either fails, and says which.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
format_status=0
scripts/lint.sh --format-only || format_status=$?

tests_status=0
scripts/build.sh -DBUILD_TESTING=ON -DKALVERO_BUILD_BENCHMARKS=ON || tests_status=$?
if [[ $tests_status -eq 0 ]]; then
  QT_QPA_PLATFORM=offscreen ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "${JOBS:-$(nproc)}" ||
    tests_status=$?
fi

echo "== summary"
if [[ $tests_status -eq 0 ]]; then echo "tests: passed"; else echo "tests: FAILED (build or ctest, see above)"; fi
if [[ $format_status -eq 0 ]]; then
  echo "formatting: passed"
else
  echo "formatting: FAILED (the files clang-format would change are listed above; scripts/lint.sh --format-only)"
fi
[[ $tests_status -eq 0 && $format_status -eq 0 ]]
