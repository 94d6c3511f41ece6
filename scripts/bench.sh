#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds an optimised Kalvero and runs the benchmarks; exits non-zero when a
# speed target is missed. Extra arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
BUILD_DIR="${BUILD_DIR:-build-release}" scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DKALVERO_BUILD_BENCHMARKS=ON
build_dir="${BUILD_DIR:-build-release}"
status=0
"$build_dir/bench/kalvero_bench" --benchmark_report_aggregates_only=true "$@" || status=$?
"$build_dir/bench/startup_bench" || status=$?
"$build_dir/bench/classview_probe" || status=$?

# The clock on a real display: Xvfb, the xcb platform, the real timer.
display_file=$(mktemp)
exec 3>"$display_file"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 50); do [[ -s "$display_file" ]] && break; sleep 0.1; done
DISPLAY=":$(cat "$display_file")" QT_QPA_PLATFORM=xcb "$build_dir/bench/clock_probe" || status=$?
exit "$status"
