#!/usr/bin/env bash
# Builds the answer-reading fuzz target with clang and libFuzzer and runs it.
# FUZZ_RUNS sets the number of executions (10 million by default); new
# inputs it finds go to a scratch copy of the corpus, not into the tree.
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
cmake --build "$build_dir" --target answer_parsing_fuzz --parallel "${JOBS:-$(nproc)}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp fuzz/corpus/* "$work"/
"$build_dir/fuzz/answer_parsing_fuzz" -runs="${FUZZ_RUNS:-10000000}" -max_len=64 -print_final_stats=1 "$work"
