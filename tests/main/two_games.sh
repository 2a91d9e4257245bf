#!/usr/bin/env bash
# Two games on one data folder: the second says the first is running there and exits 3, and
# once the first has ended the folder is free again.
#   two_games.sh EXE FIXTURES WORKDIR
set -euo pipefail
exe=$1 fixtures=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
game() { "$exe" --headless --assets "$fixtures" --scene fixture_root --data-dir "$work/data" "$@"; }
# The first game reads its script from a pipe, so it holds the folder until the script comes.
mkfifo "$work/script"
game --script "$work/script" 2>"$work/first.err" &
first=$!
trap 'kill $first 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  [ -e "$work/data/latchkey.lock" ] && ! flock -n "$work/data/latchkey.lock" true && break
  sleep 0.05
done
status=0
game --script /dev/null 2>"$work/second.err" || status=$?
[ "$status" -eq 3 ] || { echo "second game: status $status, not 3"; cat "$work/second.err"; exit 1; }
grep -qx "latchkey: Latchkey is already running with the data folder $work/data" "$work/second.err" ||
  { echo "second game said:"; cat "$work/second.err"; exit 1; }
# (a first game that died would leave no reader, and the write would wait for ever)
timeout 20 sh -c 'echo "wait 10" >"$1"' _ "$work/script" || { echo "the first game is gone"; exit 1; }
wait $first || { echo "first game failed"; cat "$work/first.err"; exit 1; }
game --script /dev/null || { echo "the folder stayed locked"; exit 1; }
echo "two games: the second refused, the folder free afterwards"
