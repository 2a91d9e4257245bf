#!/usr/bin/env bash
# Saves a room at a marked line of a playthrough, edits the saved record, starts the game again
# and runs checks from the room's title page.
# With "kept-aside" last, the edited record must then lie in the data folder byte for byte under a
# name of its own.
#   edited_record.sh EXE PLAYTHROUGH MARK STORE SED-SCRIPT CHECKS WORKDIR [kept-aside]
set -euo pipefail
exe=$1 play=$2 mark=$3 store=$4 edit=$5 checks=$6 work=$7 kept=${8:-}
rm -rf "$work" && mkdir -p "$work"
title=$(grep -n '^# title$' "$play" | cut -d: -f1)
line=$(grep -nxF -- "$mark" "$play" | head -n 1 | cut -d: -f1)
[ -n "$title" ] && [ -n "$line" ] || { echo "$play: no '# title' or \"$mark\" line"; exit 1; }
{ head -n $((line - 1)) "$play"; echo "deactivate"; } >"$work/save.script"
"$exe" --headless --ads off --data-dir "$work/data" --script "$work/save.script"
record=$work/data/$store.json
cp "$record" "$work/saved.json"
sed -i -e "$edit" "$record"
if cmp -s "$record" "$work/saved.json"; then echo "$edit: changed nothing in $record"; exit 1; fi
{ head -n "$title" "$play"; cat "$checks"; } >"$work/resume.script"
cp "$record" "$work/edited.json"
"$exe" --headless --ads off --data-dir "$work/data" --script "$work/resume.script"
[ "$kept" = kept-aside ] || exit 0
for f in "$work/data"/*; do
  [ "$f" != "$record" ] && cmp -s "$f" "$work/edited.json" && exit 0
done
echo "the refused record is not kept byte for byte beside $record"; exit 1
