#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing for the program alone, builds Kalvero without its
# tests and benchmarks, and starts it. Needs a display.
#
#   scripts/run.sh           the quiz
#   scripts/run.sh --class   the quiz with a scratch results folder, and the
#                            teacher's overview kalvero-razred on that folder;
#                            the folder is removed when both have closed
set -euo pipefail
cd "$(dirname "$0")/.."

class=false
case "${1:-}" in
"") ;;
--class) class=true ;;
*)
  echo "usage: scripts/run.sh [--class]" >&2
  exit 2
  ;;
esac

scripts/install-deps.sh --build
scripts/build.sh -DBUILD_TESTING=OFF -DKALVERO_BUILD_BENCHMARKS=OFF
build="${BUILD_DIR:-build}"
$class || exec "$build/app/kalvero"

results=$(mktemp -d "${TMPDIR:-/tmp}/kalvero-rezultati.XXXXXX")
trap 'rm -rf "$results"' EXIT
echo "results folder: $results"
"$build/app/kalvero" --results-dir "$results" &
quiz=$!
"$build/classview/kalvero-razred" "$results" &
overview=$!
wait "$quiz" "$overview" || true
