#!/usr/bin/env bash
# Installs the Debian packages Latchkey needs, only those that are missing.
# Usage: scripts/deps.sh [build|test|sanitize]
#   test adds what the window tests and the sanitizer build need, sanitize only the latter
set -euo pipefail

packages=(g++ cmake make pkg-config
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libpango1.0-dev librsvg2-dev
  nlohmann-json3-dev libcli11-dev libtweeny-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev)
case "${1:-build}" in
  test) packages+=(xvfb xauth xdotool clang libclang-rt-14-dev llvm) ;;
  sanitize) packages+=(clang libclang-rt-14-dev llvm) ;;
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
