#!/usr/bin/env bash
# The game in a real X window under Xvfb, driven by real mouse and key events.
# Usage: window_xvfb_test.sh LATCHKEY FIXTURES WORKDIR
set -u
exe=$1 fixtures=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
log=$work/debug.log
. "$(dirname "$0")/../xvfb_window.sh"
xvfb_start "$work"
trap 'kill $game $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
xvfb_game "$work/game.out" "$exe" --assets "$fixtures" --scene fixture_root --data-dir "$work/data" \
  --log "$log" --ads off --net on

fail() { echo "FAIL: $1"; echo "--- debug log"; cat "$log"; echo "--- output"; cat "$work/game.out"; exit 1; }
waitfor() {
  for _ in $(seq 50); do grep -q "$1" "$log" 2>/dev/null && return 0; sleep 0.1; done
  fail "no \"$1\" in the debug log"
}

sleep 0.5
# The Switch button sits at (160,150) in the 800x480 stage: one unit a pixel in this window.
xdotool mousemove --window "$win" 160 150
sleep 0.2
xdotool click 1
waitfor "fixture: lamp on"
command -v import >/dev/null && import -window "$win" "$work/window.png" 2>/dev/null
xdotool key --window "$win" Escape
waitfor "fixture: key back"
# Without a window manager nothing sends the close request; SDL turns SIGTERM into the same quit
# event a closed window gives.
kill -TERM $game
for _ in $(seq 50); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
kill -0 $game 2>/dev/null && fail "the game did not quit when asked to close"
wait $game || fail "the game exited with status $?"
grep -q "fixture: deactivated" "$log" || fail "closing did not deactivate first"
echo "window test passed"
