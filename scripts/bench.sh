#!/usr/bin/env bash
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
exit "$status"
