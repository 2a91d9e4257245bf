#!/usr/bin/env bash
# Room 1 driven in a real window under Xvfb with real mouse events. The click points come from a
# headless run of the same taps; the window is 800x480, one stage unit a pixel. At the end the
# window is closed, which saves the room, and the saved flags show what the clicks did.
#   room1_under_xvfb.sh LATCHKEY PLAN WORKDIR
set -u
exe=$1 plan=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $1"; [ -f "$work/debug.log" ] && tail -20 "$work/debug.log"; exit 1; }

# 1. Where each tap lands.
grep -v '^#' "$plan" | while read -r op arg; do
  case $op in
    tap) echo "locate $arg"; echo "tap $arg" ;;
    hand) echo "locate $arg" ;;
    wait) echo "wait $arg" ;;
  esac
done >"$work/locate.script"
"$exe" --headless --ads off --net on --data-dir "$work/headless" --script "$work/locate.script" \
  >"$work/points.txt" || fail "the headless run of the plan failed"

# 2. The same in the window.
. "$(dirname "$0")/../../xvfb_window.sh"
xvfb_start "$work"
trap 'kill $game $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
xvfb_game "$work/game.out" "$exe" --ads off --net on --data-dir "$work/data" --log "$work/debug.log"
exec 3<"$work/points.txt"
grep -v '^#' "$plan" | while read -r op arg; do
  case $op in
    tap)
      read -r path x y <&3
      [ "$path" = "$arg" ] || fail "the points are out of step at $arg"
      xdotool mousemove --window "$win" "${x%.*}" "${y%.*}" click 1
      sleep 0.2 ;;
    hand | arrow)
      if [ "$op" = hand ]; then
        read -r path x y <&3
        [ "$path" = "$arg" ] || fail "the points are out of step at $arg"
      else
        read -r x y <<<"$arg"
      fi
      xdotool mousemove --window "$win" "${x%.*}" "${y%.*}"
      # The window logs each change of the pointer's look; the last one must be this.
      for _ in $(seq 30); do
        [ "$(grep -o 'pointer: [a-z]*' "$work/debug.log" | tail -1)" = "pointer: $op" ] && break
        sleep 0.1
      done
      [ "$(grep -o 'pointer: [a-z]*' "$work/debug.log" | tail -1)" = "pointer: $op" ] ||
        fail "the pointer is not the $op over $arg" ;;
    wait) sleep "$(echo "$arg" | awk '{print $1 / 1000 + 0.3}')" ;;
    shot)
      # F12 saves the next free latchkey-N.png; moved away, the next one is number 1 again.
      xdotool key --window "$win" F12
      shot=$work/data/screenshots/latchkey-1.png
      for _ in $(seq 30); do [ -s "$shot" ] && break; sleep 0.1; done
      [ -s "$shot" ] || fail "F12 saved no screenshot for $arg"
      sleep 0.2
      mv "$shot" "$work/$arg.png" ;;
  esac
done || exit 1

# 3. Closing saves the room: the writing box was opened (flag 7), item 7 taken, the four buttons
# pressed (flags 29 to 32).
kill -TERM $game
for _ in $(seq 50); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
record=$work/data/key1.json
[ -f "$record" ] || fail "closing saved no record"
flags=$(tr -d ' \n' <"$record" | sed 's/.*"HIT_ID_ARR":\[\([^]]*\)\].*/\1/')
IFS=, read -r -a f <<<"$flags"
for k in 7 29 30 31 32; do [ "${f[$k]}" = 1 ] || fail "flag $k is ${f[$k]} in the saved record"; done
grep -q '"GME_ARRAY": \[' "$record" || fail "no inventory in the record"
echo "room 1 window test passed; screenshots in $work"
