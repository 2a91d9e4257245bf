#!/usr/bin/env bash
# Renders every docs/screens script with two asset folders and compares the screenshots pixel by
# pixel (build/bench/png_diff: mean channel difference and share of pixels off by more than 32).
#   tools/compare_screens.sh BEFORE_ASSETS AFTER_ASSETS WORKDIR [SIZE]
# e.g. the art of main before a change against the worktree's: prints one line per screenshot
# that differs beyond the tolerance, then a summary; exits 1 when any does. SIZE (WxH, default
# 800x480) renders at another window size.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
b=${LATCHKEY_BUILD:-$here/build}
before=$1 after=$2 work=$3 size=${4:-}
exe=$b/src/main/latchkey diff=$b/bench/png_diff
[ -x "$exe" ] && [ -x "$diff" ] || { echo "build first: $exe, $diff"; exit 2; }
rm -rf "$work" && mkdir -p "$work"
for side in before after; do
  assets=$before
  [ $side = after ] && assets=$after
  for script in "$here"/docs/screens/*.script; do
    name=$(basename "$script" .script)
    out=$work/$side/$name
    mkdir -p "$out"
    if [ -n "$size" ]; then
      sed -E "s/^(screenshot [^ ]+)\$/\\1 ${size%x*} ${size#*x}/" "$script" >"$work/$name.$side.script"
    else
      cp "$script" "$work/$name.$side.script"
    fi
    (cd "$out" && "$exe" --headless --ads demo --assets "$assets" --data-dir "$work/data-$side-$name" \
      --script "$work/$name.$side.script" >"$work/$side-$name.log" 2>&1) ||
      { echo "the $side run of $name failed:"; tail -5 "$work/$side-$name.log"; exit 2; }
  done
done
total=0 bad=0 worst=0
while read -r shot; do
  rel=${shot#"$work/before/"}
  total=$((total + 1))
  if [ ! -f "$work/after/$rel" ]; then
    echo "$rel: missing after"
    bad=$((bad + 1))
    continue
  fi
  line=$("$diff" "$shot" "$work/after/$rel") || { echo "$rel: $line"; bad=$((bad + 1)); }
  echo "$rel $line" >>"$work/all.txt"
done < <(find "$work/before" -name '*.png' | sort)
sort -k3 -n -r "$work/all.txt" | head -3 | sed 's/^/largest: /'
echo "$total screenshots compared, $bad beyond the tolerance"
[ "$bad" = 0 ]
