#!/usr/bin/env bash
# A saved record edited to hold a close-up number beyond the room's tables is refused: one log
# line, the record kept aside, no Load on the title page, and a new game plays as ever.
#   refused_record.sh EXE PLAYTHROUGH WORKDIR
set -euo pipefail
exe=$1 play=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
title=$(grep -n '^# title$' "$play" | cut -d: -f1)
mark=$(grep -n '^# step box_closed$' "$play" | cut -d: -f1)
{ head -n $((mark - 1)) "$play"; echo "deactivate"; } >"$work/save.script"
"$exe" --headless --ads off --data-dir "$work/data" --script "$work/save.script"
grep -q '"GME_TOPCOUNT": 2,' "$work/data/key1.json" || { echo "no open close-up in the record"; exit 1; }
sed -i 's/"GME_TOPCOUNT": 2,/"GME_TOPCOUNT": 99,/' "$work/data/key1.json"
{ head -n "$title" "$play"
  echo 'expect log "Level1: the saved game in store \"key1\" does not fit the level"'
  echo "expect frame @level/LOADBTN = 1"
  echo "expect store key1 empty"
  echo "expect store key1-refused present"
  echo "tap @level/LOADBTN"
  echo "expect label @level = PLAYPAGE"
  echo "tap @level/Play_level"
  echo "expect label @level = a1"
  echo "expect inventory ="; } >"$work/resume.script"
exec "$exe" --headless --ads off --data-dir "$work/data" --script "$work/resume.script" --log "$work/log.txt"
