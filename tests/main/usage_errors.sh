#!/usr/bin/env bash
# Every command line the game cannot take ends with status 2 and one line on standard error
# naming what is wrong, and nothing on standard output; help and version are not errors.
# Usage: usage_errors.sh LATCHKEY
set -u
exe=$1
fails=0
# arguments | a word the line must hold
while IFS='|' read -r args word; do
  [ -z "$args" ] && continue
  # shellcheck disable=SC2086
  out=$(timeout 10 "$exe" $args 2>/dev/null)
  err=$(timeout 10 "$exe" $args 2>&1 >/dev/null)
  rc=$?
  lines=$(printf '%s\n' "$err" | wc -l)
  if [ $rc -ne 2 ] || [ "$lines" -ne 1 ] || [ -n "$out" ] || [[ "$err" != *"$word"* ]]; then
    echo "FAIL: latchkey $args: status $rc, $lines line(s): $err${out:+ (and on standard output: $out)}"
    fails=$((fails + 1))
  fi
done <<'CASES'
--bogus|--bogus
--ads maybe|--ads
--net sometimes|--net
--data-dir|--data-dir
an-extra-word|an-extra-word
--script play.script|--headless
--quit-after-frames -3|--quit-after-frames
--quit-after-frames many|--quit-after-frames
CASES
for ok in --help --version; do
  "$exe" $ok >/dev/null 2>&1 || { echo "FAIL: latchkey $ok exited $?"; fails=$((fails + 1)); }
done
[ $fails -eq 0 ] && echo "usage errors pass"
exit $((fails > 0))
