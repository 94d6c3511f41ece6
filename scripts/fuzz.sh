#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a fuzz target with clang and libFuzzer and runs it: FUZZ_TARGET is
# answer_parsing (the default), report_build, class_test_definition,
# signed_definition or result_file.
# FUZZ_RUNS sets the number of executions (10 million by default),
# FUZZ_WORKERS the processes sharing them (1); new inputs found go to a
# scratch copy of the corpus, not into the tree.
# Its own build folder (build-fuzz/, or $FUZZ_BUILD_DIR), whatever compiler
# build/ was configured with.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --fuzz
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
# A folder configured with another compiler is configured afresh: CMake
# fixes the compiler at the first configure.
fresh=()
if [[ -f "$build_dir/CMakeCache.txt" ]] &&
  ! grep -qE '^CMAKE_CXX_COMPILER:[A-Z]+=(.*/)?clang\+\+' "$build_dir/CMakeCache.txt"; then
  fresh=(--fresh)
fi
generator=()
if [[ ! -f "$build_dir/CMakeCache.txt" ]] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${fresh[@]}" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DKALVERO_FUZZ=ON \
  -DBUILD_TESTING=OFF -DKALVERO_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
target="${FUZZ_TARGET:-answer_parsing}"
case "$target" in
  answer_parsing) corpus=fuzz/corpus max_len=64 ;;
  report_build) corpus=fuzz/report_corpus max_len=4096 ;;
  class_test_definition) corpus=fuzz/definition_corpus max_len=2048 ;;
  signed_definition) corpus=fuzz/signed_definition_corpus max_len=4096 ;;
  result_file) corpus=fuzz/result_corpus max_len=16384 ;;
  *) echo "FUZZ_TARGET is answer_parsing, report_build, class_test_definition, signed_definition or result_file" >&2; exit 2 ;;
esac
cmake --build "$build_dir" --target "${target}_fuzz" --parallel "${JOBS:-$(nproc)}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$corpus"/* "$work/corpus"/
workers="${FUZZ_WORKERS:-1}"
runs="${FUZZ_RUNS:-10000000}"
if [[ $workers -gt 1 ]]; then
  # Each worker runs its share; libFuzzer sums nothing, so the shares are
  # given. The workers' logs (fuzz-N.log) go to the scratch folder.
  # Inputs that crash are kept in the tree's top folder, as with one worker.
  fuzzer=$(realpath "$build_dir/fuzz/${target}_fuzz")
  root=$PWD
  (cd "$work" && "$fuzzer" -runs=$((runs / workers)) -jobs="$workers" -workers="$workers" \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$root/" corpus) || status=$?
  tail -n 3 "$work"/fuzz-*.log
  exit "${status:-0}"
else
  "$build_dir/fuzz/${target}_fuzz" -runs="$runs" -max_len="$max_len" -print_final_stats=1 "$work/corpus"
fi
