#!/usr/bin/env bash
# The game in a real window against the floor programs, in one run (see scripts/bench).
#   window_figures.sh LATCHKEY WORKDIR
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
exe=$1 work=$2
floors=${LATCHKEY_FLOORS:-$here/../shared/floors}
export LATCHKEY_TASKSET=${LATCHKEY_TASKSET-0,1}
command -v taskset >/dev/null || LATCHKEY_TASKSET=
pin=()
[ -n "$LATCHKEY_TASKSET" ] && pin=(taskset -c "$LATCHKEY_TASKSET")
rm -rf "$work" && mkdir -p "$work"
median() { sort -n | awk '{a[NR]=$1} END {if (NR) print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ratio() { awk -v g="$1" -v f="$2" 'BEGIN { if (f > 0) printf "%.2f", g / f; else print "-" }'; }

have_floors=0
if [ -d "$floors" ] && "$floors/build.sh" "$work/floors" >"$work/floors.log" 2>&1; then
  have_floors=1
else
  echo "floors: not built from $floors (see $work/floors.log); ratios left out"
fi
fcairo=("$work/floors/floor-cairo" --assets "$floors/floor-cairo/assets")

# 1. Start-up, on a private X server.
. "$here/tests/xvfb_window.sh"
XVFB_SCREEN=1920x1080x24 xvfb_start "$work"
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
game=("$exe" --data-dir "$work/start-data" --ads off --net on)
# First frame on screen, seen from outside, alternating with floor-cairo; the game is left
# running until firstframe ends it (a game that quits at once may leave before its frame is read).
if [ $have_floors = 1 ]; then
  ff() { sed -n 's/.*first_frame_ms=\([0-9.]*\).*/\1/p'; }
  for _ in 1 2 3 4 5 6 7; do
    "${pin[@]}" "$work/floors/firstframe" --timeout 10 -- "${fcairo[@]}" 2>/dev/null | ff >>"$work/ff-floor.txt"
    "${pin[@]}" "$work/floors/firstframe" --timeout 3 -- "${game[@]}" 2>/dev/null | ff >>"$work/ff-game.txt"
  done
  f=$(median <"$work/ff-floor.txt") g=$(median <"$work/ff-game.txt")
  echo "first frame on screen: ${g} ms, floor-cairo ${f} ms, ratio $(ratio "$g" "$f")"
fi
wall() {  # median wall time in ms and peak RSS in MiB of 5 runs of the command
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f "%e %M" -o "$work/time.txt" "${pin[@]}" "$@" >/dev/null 2>&1
    cat "$work/time.txt"
  done >"$work/runs.txt"
  echo "$(awk '{print $1 * 1000}' "$work/runs.txt" | median) $(awk '{print $2 / 1024}' "$work/runs.txt" | median)"
}
read -r gms grss < <(wall "${game[@]}" --quit-after-frames 1)
fms=0 frss=0
[ $have_floors = 1 ] && read -r fms frss < <(wall "${fcairo[@]}")
echo "start to exit, one frame: ${gms} ms, floor-cairo ${fms} ms, ratio $(ratio "$gms" "$fms")"
echo "peak RSS, one frame: ${grss} MiB, floor-cairo ${frss} MiB, ratio $(ratio "$grss" "$frss")"
kill $xvfb 2>/dev/null; wait 2>/dev/null

# 2. Each room played in the window: its play script up to its first drag (the window plan
# clicks; it does not drag), idle CPU on the way, peak RSS and the longest frame.
for size in 800x480 1920x1080; do
  for room in 1 2 3; do
    plan=$work/room$room-$size.plan
    measure=0
    [ "$size" = 800x480 ] && measure=1
    awk -v idle=$measure -v room=$room '
      /^drag/ {exit}
      /^tap play_btn/ && idle && room == 1 && !seen {print "idle play_page 5"; seen = 1}
      /^(tap|wait) / {print}
      /Play_level/ && idle {print "wait 1000"; print "idle room" room "_first_scene 5"}
      END {print "rss room" room}' "$here/tests/levels/play/room$room.script" >"$plan"
    WINDOW=$size "$here/bench/window_plan.sh" "$exe" "$plan" "$work/room$room-$size" \
      --ads off --net on --frame-stats >"$work/room$room-$size.out" 2>&1 ||
      { echo "room $room at $size: the window plan failed:"; tail -3 "$work/room$room-$size.out"; }
    grep -E '^(idle|rss)' "$work/room$room-$size.out" | sed "s/^/$size /"
    grep -o 'longest_ms=.*' "$work/room$room-$size/game.out" | sed "s/^/$size room $room played: /"
  done
done
echo "(peak RSS against floor-cairo's one frame: ${frss} MiB)"

# 3. With the house adverts: the interstitial over the play page, the play page, the banner on
# the level select and in the room.
cat >"$work/ads.plan" <<'PLAN'
wait 3600
idle play_page_interstitial 5
adclose
wait 500
idle play_page 5
tap play_btn
wait 300
tap next_btns
wait 1500
idle level_select_banner 5
tap Mc
wait 4200
tap @level/Play_level
wait 1000
idle room1_first_scene_banner 5
PLAN
"$here/bench/window_plan.sh" "$exe" "$work/ads.plan" "$work/ads" --ads demo --net on \
  >"$work/ads.out" 2>&1 || { echo "the advert plan failed:"; tail -3 "$work/ads.out"; }
grep -E '^idle' "$work/ads.out" | sed 's/^/ads demo /'

# 4. Idle in each room's first close-up and in its home dialog, with and without the adverts
# (the banner shows in the room with them): the play script up to the tap that opens its first
# close-up, then the close-up closed and the home dialog opened.
for ads in off demo; do
  for room in 1 2 3; do
    plan=$work/idle-room$room-$ads.plan
    awk -v room=$room -v ads=$ads '
      /^drag/ {exit}
      /^ad close/ && ads == "demo" {print "adclose"}
      /^(tap|wait) / {print}
      /^expect state GME_TOPCOUNT = [1-9]/ {
        print "wait 800"; print "idle room" room "_closeup 5"
        print "tap @level/DownBtn"; print "wait 600"
        print "tap @level/HOME_BTN"; print "wait 600"; print "idle room" room "_home_dialog 5"
        exit
      }' "$here/tests/levels/play/room$room.script" >"$plan"
    "$here/bench/window_plan.sh" "$exe" "$plan" "$work/idle-room$room-$ads" --ads $ads --net on \
      >"$work/idle-room$room-$ads.out" 2>&1 ||
      { echo "room $room, ads $ads: the idle plan failed:"; tail -3 "$work/idle-room$room-$ads.out"; }
    grep -E '^idle' "$work/idle-room$room-$ads.out" | sed "s/^/ads $ads /"
  done
done
