#!/usr/bin/env bash
# Saves a room at marked points of a playthrough, starts the game again on the same data folder,
# loads from the title page and checks that the room came back exactly as it was saved.
#   "# step NAME": then plays on from there to the end.
#   "# half NAME" (a puzzle half done): then runs the "#> " lines that follow the marker instead.
#   resume_at_every_step.sh EXE PLAYTHROUGH WORKDIR ADS
set -euo pipefail
exe=$1 play=$2 work=$3 ads=$4
title=$(grep -n '^# title$' "$play" | cut -d: -f1)
[ -n "$title" ] || { echo "$play: no '# title' line"; exit 1; }
mapfile -t marks < <(grep -nE '^# (step|half) ' "$play")
[ ${#marks[@]} -gt 0 ] || { echo "$play: no '# step' or '# half' lines"; exit 1; }
failed=0
for m in "${marks[@]}"; do
  line=${m%%:*} rest=${m#*:# } kind=${rest%% *} name=${rest#* }
  dir=$work/$ads/$name
  rm -rf "$dir" && mkdir -p "$dir"
  { head -n $((line - 1)) "$play"
    echo "dump $dir/saved.json"
    echo "deactivate"; } >"$dir/save.script"
  { head -n "$title" "$play"
    echo "expect frame @level/LOADBTN = 2"
    # the title page has read the record back; Load goes on into play with it
    echo "expect resumed $dir/saved.json"
    echo "tap @level/LOADBTN"
    if [ "$kind" = step ]; then
      echo "expect resumed $dir/saved.json"
      tail -n +$((line + 1)) "$play"
    else
      # read from the file itself: a pipe into a reader that stops early breaks under pipefail
      sed -n "$((line + 1)),\$ { /^#> /!q; s/^#> //p; }" "$play"
    fi; } >"$dir/resume.script"
  run() { "$exe" --headless --ads "$ads" --data-dir "$dir/data" --script "$1"; }
  if run "$dir/save.script" && run "$dir/resume.script"; then
    echo "$kind $name: saved and resumed"
  else
    echo "$kind $name: FAILED (scripts in $dir)"
    failed=1
  fi
done
exit $failed
