#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Kalvero and every test with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer into build-asan/ (or $BUILD_DIR) and runs the tests. The
# first report of any of them fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
# Set before building too: test discovery runs the instrumented test programs.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export QT_QPA_PLATFORM=offscreen
build_dir="${BUILD_DIR:-build-asan}"
BUILD_DIR="$build_dir" scripts/build.sh -DKALVERO_SANITIZE=ON -DBUILD_TESTING=ON \
  -DKALVERO_BUILD_BENCHMARKS=OFF
ctest --test-dir "$build_dir" --output-on-failure --parallel "${JOBS:-$(nproc)}"
