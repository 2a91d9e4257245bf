#!/usr/bin/env bash
# Configures and builds Latchkey into build/ (or $LATCHKEY_BUILD).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${LATCHKEY_BUILD:-$here/build}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" -- --no-print-directory
