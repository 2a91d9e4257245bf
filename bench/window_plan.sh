#!/usr/bin/env bash
# Plays a plan in the game's real window under Xvfb and measures what it asks for.
#   window_plan.sh LATCHKEY PLAN WORKDIR [GAME ARGS...]
# Plan lines: "tap PATH" clicks the middle of PATH (located by a headless run of the same taps),
# "wait MS" lets the game run, "adclose" closes the full-screen advert with its close button,
# "idle NAME SECONDS" prints the game's CPU use over that time as "idle NAME PERCENT" (percent
# of one core), "rss NAME" prints its peak RSS in MiB. At the end the window is closed, and the
# game's own output (--frame-stats, say) is in WORKDIR/game.out.
# Set LATCHKEY_TASKSET=0,1 to pin the game (and Xvfb) to those cores; WINDOW=WxH for the size.
set -u
exe=$1 plan=$2 work=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $1" >&2; [ -f "$work/debug.log" ] && tail -20 "$work/debug.log" >&2; exit 1; }
pin=()
[ -n "${LATCHKEY_TASKSET:-}" ] && pin=(taskset -c "$LATCHKEY_TASKSET")
size=${WINDOW:-800x480}
export XVFB_SCREEN=${XVFB_SCREEN:-1920x1080x24}

grep -v '^#' "$plan" | while read -r op arg _; do
  case $op in
    tap) echo "locate $arg"; echo "tap $arg" ;;
    wait) echo "wait $arg" ;;
    adclose) echo "ad close" ;;
  esac
done >"$work/locate.script"
"$exe" --headless --data-dir "$work/headless" "$@" --script "$work/locate.script" \
  >"$work/points.txt" || fail "the headless run of the plan failed"

. "$(dirname "$0")/../tests/xvfb_window.sh"
xvfb_start "$work"
trap 'kill $game $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
xvfb_game "$work/game.out" "${pin[@]}" "$exe" --data-dir "$work/data" --log "$work/debug.log" "$@"
w=${size%x*} h=${size#*x}
if [ "$size" != 800x480 ]; then
  xdotool windowsize --sync "$win" "$w" "$h" 2>/dev/null || xdotool windowsize "$win" "$w" "$h"
  sleep 0.5
fi
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
hz=$(getconf CLK_TCK)
exec 3<"$work/points.txt"
grep -v '^#' "$plan" | while read -r op arg secs; do
  case $op in
    tap)
      read -r path x y <&3
      [ "$path" = "$arg" ] || fail "the points are out of step at $arg"
      px=$(awk -v v="$x" -v w="$w" 'BEGIN{printf "%d", v * w / 800}')
      py=$(awk -v v="$y" -v h="$h" 'BEGIN{printf "%d", v * h / 480}')
      xdotool mousemove --window "$win" "$px" "$py" click 1
      sleep 0.2 ;;
    wait) sleep "$(awk -v ms="$arg" 'BEGIN{print ms / 1000 + 0.3}')" ;;
    adclose)
      xdotool mousemove --window "$win" "$((760 * w / 800))" "$((40 * h / 480))" click 1
      sleep 0.3 ;;
    idle)
      t0=$(ticks) s0=$(date +%s.%N)
      sleep "$secs"
      t1=$(ticks) s1=$(date +%s.%N)
      awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" -v hz="$hz" -v n="$arg" \
        'BEGIN{printf "idle %s %.2f\n", n, 100 * (b - a) / hz / (e - s)}' ;;
    rss) awk -v n="$arg" '/VmHWM/{printf "rss %s %.1f\n", n, $2 / 1024}' "/proc/$game/status" ;;
  esac
done || exit 1
kill -TERM $game
for _ in $(seq 50); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
