#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Static checks over our sources: clang-format must leave every file as it is,
# clang-tidy (.clang-tidy) must find nothing. Changes no file; exits non-zero
# on any finding. Uses the compile commands of build-lint/ (or $BUILD_DIR),
# configured here with the generated headers the sources include.
# --format-only runs just the (fast) formatting check; --tidy-only just clang-tidy.
set -euo pipefail
mode="${1:-all}"
cd "$(dirname "$0")/.."
root=$PWD

case "$mode" in
  --format-only) tools=(clang-format) ;;
  --tidy-only) tools=(clang-tidy run-clang-tidy) ;;
  all) tools=(clang-format clang-tidy run-clang-tidy) ;;
  *) echo "usage: $0 [--format-only | --tidy-only]" >&2; exit 2 ;;
esac
scripts/install-deps.sh --test || echo "lint: the missing packages could not be installed" >&2
build_dir="${BUILD_DIR:-build-lint}"
missing=()
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "lint: missing tools: ${missing[*]} (Debian packages clang-format, clang-tidy;" \
    "scripts/install-deps.sh --test installs them)" >&2
  exit 2
fi
folders=(startup app quiz grading files pdf report results finish classview ui tests bench fuzz)

# Tracked and new files alike; generated files live in the build folders.
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- "${folders[@]}" |
  grep -E '\.(cpp|h)$' | while read -r f; do [[ -f "$f" ]] && echo "$f"; done | sort -u)

status=0
if [[ "$mode" != --tidy-only ]]; then
  echo "== clang-format"
  clang-format --dry-run -Werror "${sources[@]}" || status=1
fi
[[ "$mode" == --format-only ]] && exit "$status"

echo "== clang-tidy"
generator=()
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${generator[@]}" -DBUILD_TESTING=ON -DKALVERO_BUILD_BENCHMARKS=ON >/dev/null
if [[ ! -f "$build_dir/compile_commands.json" ]]; then
  echo "lint: $build_dir/compile_commands.json is missing: clang-tidy needs it, and only the Ninja and" \
    "Makefile generators write it (remove $build_dir to configure it afresh)" >&2
  exit 2
fi
# Only the code generators (uic, moc, configure_file) need to run.
mapfile -t autogen < <(cmake --build "$build_dir" --target help | grep -oE '^[A-Za-z0-9_]+_autogen' | sort -u)
if [[ ${#autogen[@]} -gt 0 ]]; then
  cmake --build "$build_dir" --target "${autogen[@]}" >/dev/null
fi
units=()
for f in "${sources[@]}"; do
  if [[ "$f" == *.cpp ]]; then
    if grep -qF "\"file\": \"$root/$f\"" "$build_dir/compile_commands.json"; then
      units+=("$root/$f")
    else
      echo "not in the build, not checked: $f"
    fi
  fi
done
header_filter="^$root/($(IFS='|'; echo "${folders[*]}"))/"
run-clang-tidy -quiet -p "$build_dir" -j "${JOBS:-$(nproc)}" -header-filter="$header_filter" "${units[@]}" || status=1
exit "$status"
