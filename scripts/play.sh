#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMARUMICHI_TESTS=OFF >/dev/null
cmake --build build -j"$cores"
cd build && exec ./marumichi
