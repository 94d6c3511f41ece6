#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The exported CSV opened in LibreOffice Calc (headless) as a Slovenian
# teacher's Calc opens it: ";" between fields, UTF-8, language sl-SI. The
# sheet is saved as flat OpenDocument and its cells read back: numbers must
# be numbers (7,5 -> 7.5), the date a date, the names whole; and the same
# of --questions-csv.
# Usage: calc_csv_test.sh KALVERO_RAZRED CLASSVIEW_SAMPLE_CLASS
set -uo pipefail
razred=$1
sample=$2
command -v soffice >/dev/null || { echo "SKIPPED: soffice is missing (scripts/install-deps.sh installs libreoffice-calc-nogui)"; exit 77; }
work=$(mktemp -d /tmp/kalvero-calc-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/class"
"$sample" "$work/class" 3 || exit 1
LANG=sl_SI.UTF-8 "$razred" --csv "$work/class" >"$work/razred.csv" 2>"$work/skipped.txt"
status=$?
# The sample class holds two files that are no results: written, and skipped (3).
[[ $status -eq 3 ]] || { echo "FAIL: exit status $status, not 3"; exit 1; }
# A profile of our own: another LibreOffice on this machine is left alone.
soffice "-env:UserInstallation=file://$work/profile" --headless \
  --infilter="CSV:59,34,76,1,,1060,false,true" --convert-to fods --outdir "$work/out" "$work/razred.csv" \
  >"$work/soffice.log" 2>&1
sheet="$work/out/razred.fods"
[[ -f "$sheet" ]] || { cat "$work/soffice.log"; echo "FAIL: LibreOffice wrote no sheet"; exit 1; }

failures=0
expect() {
  if ! grep -qF -- "$1" "$sheet"; then
    echo "FAIL: the sheet lacks: $1"
    failures=$((failures + 1))
  fi
}
# The header, with no byte-order mark left in the first cell.
expect '<text:p>Ime</text:p>'
expect '<text:p>Čas reševanja</text:p>'
expect '<text:p>Maja Kovačič 7.a</text:p>'
# Ana: 5 right, 7 wrong, 5,5 points, 44,00 %, grade 1; Luka 56,00 %, Maja 12,0 points, 96,00 %.
expect 'office:date-value="2026-12-20T10:05:00"'
expect 'office:time-value="PT00H05M00S"'
for value in 5 7 5.5 44 1 56 2 12 96 11; do
  expect "office:value-type=\"float\" office:value=\"$value\""
done
# No number may have stayed text. A number's cell shows its own text with a
# comma too when LibreOffice runs under a Slovenian locale: only text cells count.
if tr -d '\n' <"$sheet" | grep -qE 'office:value-type="string"[^>]*>[[:space:]]*<text:p>[0-9]+,[0-9]+</text:p>'; then
  echo "FAIL: a decimal number was read as text"
  failures=$((failures + 1))
fi
grep -q "novejsa.json" "$work/skipped.txt" || { echo "FAIL: the skipped files were not named"; failures=$((failures + 1)); }

# The per-question table of the same folder, opened the same way: its
# numbers numbers too, the header's letters whole.
LANG=sl_SI.UTF-8 "$razred" --questions-csv "$work/class" >"$work/naloge.csv" 2>/dev/null
status=$?
[[ $status -eq 3 ]] || { echo "FAIL: --questions-csv: exit status $status, not 3"; failures=$((failures + 1)); }
soffice "-env:UserInstallation=file://$work/profile" --headless \
  --infilter="CSV:59,34,76,1,,1060,false,true" --convert-to fods --outdir "$work/out" "$work/naloge.csv" \
  >"$work/soffice.log" 2>&1
sheet="$work/out/naloge.fods"
[[ -f "$sheet" ]] || { cat "$work/soffice.log"; echo "FAIL: LibreOffice wrote no sheet of the questions"; exit 1; }
expect '<text:p>Naloga</text:p>'
expect '<text:p>Najpogostejša napaka</text:p>'
expect '<text:p>Razločevanje</text:p>'
expect '<text:p>razčlenitev časa</text:p>'
expect 'office:value-type="float" office:value="12"'
if tr -d '\n' <"$sheet" | grep -qE 'office:value-type="string"[^>]*>[[:space:]]*<text:p>-?[0-9]+,[0-9]+</text:p>'; then
  echo "FAIL: a decimal number of the questions was read as text"
  failures=$((failures + 1))
fi
[[ $failures -eq 0 ]] && echo "LibreOffice Calc read the CSV with the right numbers"
exit $((failures > 0))
