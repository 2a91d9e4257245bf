#!/usr/bin/env bash
# Process start to first frame on screen, under Xvfb: the mean of RUNS starts of
# `latchkey --quit-after-frames 1`. Usage: start_to_first_frame.sh LATCHKEY ASSETS [SCENE] [RUNS]
set -eu
exe=$1 assets=$2 scene=${3:-} runs=${4:-10}
command -v Xvfb >/dev/null || { echo "start_to_first_frame: Xvfb missing"; exit 1; }
display=:$(( 500 + RANDOM % 400 ))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display SDL_AUDIODRIVER=dummy
sleep 0.5
data=$(mktemp -d)
args=(--assets "$assets" --data-dir "$data" --ads off --net on --quit-after-frames 1)
[ -n "$scene" ] && args+=(--scene "$scene")
"$exe" "${args[@]}" >/dev/null 2>&1  # warm the file cache
total=0
for _ in $(seq "$runs"); do
  t0=$(date +%s%N)
  "$exe" "${args[@]}" >/dev/null 2>&1
  t1=$(date +%s%N)
  total=$(( total + t1 - t0 ))
done
rm -rf "$data"
awk -v t="$total" -v n="$runs" -v s="${scene:-the game}" \
  'BEGIN { printf "start to first frame (%s, %d runs): %.1f ms mean\n", s, n, t / n / 1e6 }' 
