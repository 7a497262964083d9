#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository
# root (where data/ lies). Arguments are passed on to the game (e.g. --width 800 --height 600).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCHOMPRIX_TESTS=OFF >/dev/null
cmake --build build/release --target chomprix-hero -j"$(nproc)"
exec ./build/release/chomprix-hero "$@"
