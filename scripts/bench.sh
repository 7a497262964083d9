#!/usr/bin/env bash
# Builds the benchmarks and prints their figures, measured in a real window on
# a private X server. Figures only: nothing here passes or fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j"$(nproc)"
export SDL_AUDIODRIVER=dummy
for bench in build/bench/*_bench; do
  echo "=== $(basename "$bench")"
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$bench" | grep -v -E '^(Loaded|Unloaded|SDL|Tile map|Return tile|settings|checking|_WIN32|Main loop|\.\.\.Quit)'
done
