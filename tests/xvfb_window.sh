# Sourced by the window tests: a private X server, and the game's window on it.
#   xvfb_start WORKDIR           starts Xvfb on a free display and exports DISPLAY
#   xvfb_game LOG ARGS...        starts the game (sets $game) and waits for its window ($win)
# The caller's EXIT trap should kill $game and $xvfb.
xvfb_start() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 1; }
  local display=:$(( 90 + RANDOM % 800 ))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
}

xvfb_game() {
  local out=$1
  shift
  "$@" >"$out" 2>&1 &
  game=$!
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Latchkey$' 2>/dev/null | head -1)
    [ -n "$win" ] && return 0
    sleep 0.1
  done
  echo "no window appeared"
  cat "$out"
  exit 1
}
