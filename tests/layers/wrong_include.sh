#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layer check refuses an include across the layers and takes the tree
# as it is: a copy of the tree's sources with one include added where its
# folder may not use it (the quiz core reaching for the reports).
set -euo pipefail
source_dir=$1
check="$source_dir/cmake/check_layers.cmake"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for folder in quiz grading files pdf report results finish classtest startup ui app classview; do
  mkdir -p "$work/$folder"
  cp "$source_dir/$folder"/*.h "$source_dir/$folder"/*.cpp "$work/$folder/" 2>/dev/null || true
done
cmake -DSOURCE_DIR="$work" -P "$check" || { echo "FAIL: the tree as it is was refused" >&2; exit 1; }
printf '#include "report.h"\n' >>"$work/quiz/number_text.cpp"
if output=$(cmake -DSOURCE_DIR="$work" -P "$check" 2>&1); then
  echo "FAIL: quiz/ including report.h passed" >&2
  exit 1
fi
# CMake breaks its messages into lines.
grep -qF 'quiz/number_text.cpp includes report/report.h, but quiz/ may use: nothing but itself' <<<"$(tr -s ' \n' '  ' <<<"$output")" ||
  { echo "FAIL: unexpected message: $output" >&2; exit 1; }
echo "an include across the layers is refused"
