#!/usr/bin/env bash
# The game on a full disk: it plays on, and the player is told in words over the room, once.
# Needs root for the small tmpfs (CI runs as root); elsewhere the test is skipped (status 77).
#   full_disk.sh EXE PLAYTHROUGH WORKDIR
set -euo pipefail
exe=$1 play=$2 work=$3
rm -rf "$work" && mkdir -p "$work/disk"
# Into the first scene of room 1, then away from the window and back.
{ sed -n '1,/^# new game$/p' "$play"
  echo "tap @level/Play_level"
  echo "deactivate"
  echo "activate"
  echo "expect visible saveNotice"
  echo "expect text saveNotice/noticeTxt = \"Progress can't be saved: the disk is full\""
  echo "screenshot $work/full_disk.png"; } >"$work/full.script"
unshare -m true 2>/dev/null || { echo "no mount namespace here: skipped"; exit 77; }
exec unshare -m sh -c '
  set -e
  mount -t tmpfs -o size=32k tmpfs "$1/disk" 2>/dev/null || { echo "cannot mount a tmpfs: skipped"; exit 77; }
  mkdir "$1/disk/data"
  dd if=/dev/zero of="$1/disk/filler" bs=4k count=64 2>/dev/null || true
  "$0" --headless --ads off --data-dir "$1/disk/data" --script "$1/full.script" 2>"$1/stderr"
  test "$(grep -c "^Progress can.t be saved: the disk is full$" "$1/stderr")" -eq 1
' "$exe" "$work"
