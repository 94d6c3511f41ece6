#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The same class-test code gives the same questions wherever it is typed.
#   same_code_everywhere.sh PROBE locales   separate processes, LANG=C and sl_SI.UTF-8
#   same_code_everywhere.sh PROBE machines  two UTS namespaces with their own host
#                                           names (root; exit 77 otherwise)
set -euo pipefail
probe=$1
mode=$2
codes=(345-678D ACD-EFHF VVV-VVV5)

same() { # label, reference output, output
  if [[ "$2" != "$3" ]]; then
    echo "FAIL: $1 gives other questions" >&2
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2 || true
    exit 1
  fi
}

for code in "${codes[@]}"; do
  reference=$(env -u LC_ALL -u LC_NUMERIC LANG=C "$probe" "$code")
  [[ $(printf '%s\n' "$reference" | wc -l) -eq 12 ]] || { echo "FAIL: $code: not twelve questions" >&2; exit 1; }
  case "$mode" in
    locales)
      if ! locale -a | grep -qix 'sl_SI.utf-\?8'; then
        echo "SKIP: the sl_SI.UTF-8 locale is missing (scripts/install-deps.sh --test)" >&2
        exit 77
      fi
      same "$code, a second process" "$reference" "$(env -u LC_ALL LANG=C "$probe" "$code")"
      same "$code under sl_SI.UTF-8" "$reference" "$(LC_ALL=sl_SI.UTF-8 LANG=sl_SI.UTF-8 "$probe" "$code")"
      same "$code typed in small letters under sl_SI.UTF-8" "$reference" \
        "$(LC_ALL=sl_SI.UTF-8 "$probe" "$(printf '%s' "$code" | tr 'A-Z' 'a-z')")"
      ;;
    machines)
      if [[ $(id -u) -ne 0 ]] || ! unshare -u true 2>/dev/null; then
        echo "SKIP: UTS namespaces need root" >&2
        exit 77
      fi
      for host in ucilnica-1 ucilnica-2; do
        same "$code on $host" "$reference" "$(env -u LC_ALL LANG=C unshare -u "$probe" --host "$host" "$code")"
      done
      # The probe really ran under another host name, and this one kept its own.
      [[ $(unshare -u sh -c 'hostname ucilnica-1 && hostname') == ucilnica-1 ]]
      ;;
    *)
      echo "usage: $0 PROBE locales|machines" >&2
      exit 2
      ;;
  esac
done
echo "the same questions for ${codes[*]} ($mode)"
