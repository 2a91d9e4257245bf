# Sourced by the window tests: a private X server, and the game's window on it.
#   xvfb_start WORKDIR           starts Xvfb on a display of its own choosing and exports DISPLAY
#   xvfb_game LOG ARGS...        starts the game (sets $game) and waits for its window ($win)
# The caller's EXIT trap should kill $game and $xvfb.
xvfb_start() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 1; }
  # The server picks a free display itself and writes its number once it accepts clients, so
  # neither a display already taken by another server nor a slow start can fail a test.
  local fifo="$1/xvfb.displayfd"
  rm -f "$fifo"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fifo" >"$1/xvfb.log" 2>&1 &
  xvfb=$!
  local number=""
  read -r -t 30 number <"$fifo" || true
  rm -f "$fifo"
  [ -n "$number" ] || { echo "Xvfb did not start"; cat "$1/xvfb.log"; exit 1; }
  export DISPLAY=:$number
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
