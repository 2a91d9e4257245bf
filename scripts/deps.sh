#!/usr/bin/env bash
# Installs the Debian packages Latchkey needs, only those that are missing.
# Usage: scripts/deps.sh [build|test|sanitize|package|pages|bench]
#   test adds what the window and install tests need (an X server, the metadata validators) and
#   the sanitizer build; sanitize only the latter; package what scripts/package needs to make
#   and check the Debian package; pages the headless browser that renders the walkthrough pages
#   for their screenshots, and what tools/make_hint_pages.py scales their pictures with; bench
#   what scripts/bench needs besides (the floor programs' X libraries, GNU time).
set -euo pipefail

packages=(g++ cmake make pkg-config
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libpango1.0-dev librsvg2-dev
  nlohmann-json3-dev libcli11-dev libtweeny-dev fonts-dejavu-core librsvg2-bin
  libgtest-dev libgmock-dev libbenchmark-dev)
case "${1:-build}" in
  build) ;;
  test) packages+=(xvfb xauth xdotool x11-utils desktop-file-utils appstream man-db python3
    clang libclang-rt-14-dev llvm) ;;
  sanitize) packages+=(clang libclang-rt-14-dev llvm) ;;
  bench) packages+=(xvfb xauth xdotool x11-utils time gcc libx11-dev libxext-dev libxdamage-dev) ;;
  package) packages+=(xvfb xauth xdotool x11-utils desktop-file-utils appstream man-db
    lintian dpkg-dev file) ;;
  pages) packages+=(chromium python3-gi gir1.2-gdkpixbuf-2.0) ;;
  *) echo "usage: scripts/deps.sh [build|test|sanitize|package|pages|bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
