#!/usr/bin/env bash
# Installs the build into a DESTDIR and checks what a desktop and a packager rely on: the files
# and their places, the metadata under its validators, the manual page, and the installed game
# started from elsewhere finding its own art (and only its own: a lone copy of the binary finds
# none, and the binary names neither the checkout nor the build folder).
# Usage: install_test.sh BUILD_DIR SOURCE_DIR APP_ID WORKDIR
set -u
build=$1 source=$2 id=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
dest=$work/dest
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

DESTDIR=$dest cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
usr=$dest/usr
bin=$usr/bin/latchkey

for f in bin/latchkey share/latchkey/art/shell.json share/latchkey/sounds/Button.wav \
  share/latchkey/icons/latchkey.svg "share/applications/$id.desktop" \
  "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
  share/man/man6/latchkey.6.gz share/doc/latchkey/copyright share/doc/latchkey/LICENSE \
  share/doc/latchkey/changelog.gz; do
  [ -f "$usr/$f" ] || fail "not installed: /usr/$f"
done
# The whole assets tree comes along, whatever is added to it.
(cd "$source/assets" && find . -type f | sort) >"$work/assets.src"
(cd "$usr/share/latchkey" && find . -type f | sort) >"$work/assets.inst"
cmp -s "$work/assets.src" "$work/assets.inst" ||
  fail "share/latchkey differs from assets/: $(diff "$work/assets.src" "$work/assets.inst" | head -3)"
# Each PNG of the icon has the size its folder says (width and height from the PNG header).
for size in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$png" ] || { fail "no ${size}px icon"; continue; }
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "the ${size}px icon is ${w}x$h"
done

[ -x "$bin" ] || { fail "no executable"; exit 1; }
for path in "$source" "$build"; do
  grep -qF "$path" "$bin" && fail "the installed binary holds the path $path"
done

desktop-file-validate "$usr/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 ||
  fail "desktop-file-validate: $(cat "$work/desktop.log")"
grep -qx 'Categories=Game;AdventureGame;' "$usr/share/applications/$id.desktop" ||
  fail "the desktop entry is not in Game;AdventureGame;"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/metainfo.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/metainfo.log")"
# man prints groff's warnings (a bad macro, a line it cannot set) on standard error.
MANWIDTH=80 man --warnings -l "$usr/share/man/man6/latchkey.6.gz" >"$work/man.txt" 2>"$work/man.err" ||
  fail "man -l failed"
[ -s "$work/man.err" ] && fail "man -l warns: $(head -3 "$work/man.err")"
for section in OPTIONS CONTROLS FILES ENVIRONMENT; do
  grep -q "^$section" "$work/man.txt" || fail "the manual page has no $section"
done

# Started from / with nothing pointing at the art, the installed game finds its own.
out=$(cd / && env -u LATCHKEY_ASSETS "$bin" --check-art 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "installed --check-art from / exited $rc: $out"
case "$out" in *"$usr/share/latchkey/art:"*) ;; *) fail "installed --check-art checked elsewhere: $out" ;; esac
# A lone copy of the binary has no art to find and says so on one line.
mkdir -p "$work/lone" && cp "$bin" "$work/lone/latchkey"
out=$(cd / && env -u LATCHKEY_ASSETS "$work/lone/latchkey" --check-art 2>&1)
rc=$?
[ $rc -eq 1 ] && [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && case "$out" in *"no art found"*) true ;; *) false ;; esac ||
  fail "a lone binary: status $rc, \"$out\""
# LATCHKEY_ASSETS and --assets lead it to art elsewhere; the option wins.
out=$(cd / && LATCHKEY_ASSETS="$usr/share/latchkey" "$work/lone/latchkey" --check-art 2>&1) ||
  fail "LATCHKEY_ASSETS was not used: $out"
out=$(cd / && LATCHKEY_ASSETS=/nonexistent "$work/lone/latchkey" --check-art --assets "$usr/share/latchkey" 2>&1) ||
  fail "--assets did not win over LATCHKEY_ASSETS: $out"

# The installed game's window carries the icon.
. "$source/tests/xvfb_window.sh"
xvfb_start "$work"
trap 'kill $game $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
cd /
xvfb_game "$work/game.out" env -u LATCHKEY_ASSETS "$bin" --data-dir "$work/data" --ads off --net on
icon=no
for _ in $(seq 30); do
  for w in $(xdotool search --onlyvisible --name '^Latchkey$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)" && icon=yes
  done
  [ $icon = yes ] && break
  sleep 0.1
done
[ $icon = yes ] || fail "the window has no 64x64 icon"

[ $fails -eq 0 ] && echo "install test passed"
exit $((fails > 0))
