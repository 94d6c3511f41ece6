#!/usr/bin/env bash
# Builds the answer-reading fuzz target with clang and libFuzzer and runs it.
# FUZZ_RUNS sets the number of executions (10 million by default); new
# inputs it finds go to a scratch copy of the corpus, not into the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --fuzz
BUILD_DIR=build-fuzz CXX=clang++ scripts/build.sh -DKALVERO_FUZZ=ON -DKALVERO_BUILD_TESTS=OFF \
  -DKALVERO_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work"/
build-fuzz/fuzz/answer_parsing_fuzz -runs="${FUZZ_RUNS:-10000000}" -max_len=64 -print_final_stats=1 "$work"
