#!/usr/bin/env bash
# Plays a playthrough up to its line MARK, then the checks of a second file.
#   play_to_then.sh EXE PLAYTHROUGH MARK CHECKS DATADIR ADS
set -euo pipefail
exe=$1 play=$2 mark=$3 checks=$4 data=$5 ads=$6
line=$(grep -nxF -- "$mark" "$play" | head -n 1 | cut -d: -f1)
[ -n "$line" ] || { echo "$play: no line \"$mark\""; exit 1; }
script=$data.script
mkdir -p "$(dirname "$script")" && rm -rf "$data"
{ head -n $((line - 1)) "$play"; cat "$checks"; } >"$script"
exec "$exe" --headless --ads "$ads" --data-dir "$data" --script "$script"
