#!/usr/bin/env bash
# Builds the benchmarks and prints their figures, measured in a real window on
# a private X server. Figures only: nothing here passes or fails. The machine
# should be as quiet as it gets: every figure is a median of several runs.
#
#   STARTUP_RUNS=n   start-up runs whose medians are printed (default 5)
#   LP_NUM_THREADS   passed on to the software rasteriser, as for the game
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j"$(nproc)"
export SDL_AUDIODRIVER=dummy
in_window() {
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
}
quiet() {
  grep -v -E '^(Loaded|Unloaded|SDL|Tile map|Return tile|settings|checking|_WIN32|Main loop|\.\.\.Quit|No USB)'
}

# Prints the median of each start-up line read from standard input, in the
# order the steps first appear.
startup_medians() {
  awk '
  { key = $2; order[key] = order[key] ? order[key] : ++steps; n[key]++
    value[key, n[key]] = $3; calls[key] = $4 }
  END {
    for (key in order) name[order[key]] = key
    for (i = 1; i <= steps; i++) {
      key = name[i]; m = n[key]
      for (a = 1; a <= m; a++) sorted[a] = value[key, a]
      for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++)
        if (sorted[b] < sorted[a]) { t = sorted[a]; sorted[a] = sorted[b]; sorted[b] = t }
      median = (m % 2) ? sorted[(m + 1) / 2] : (sorted[m / 2] + sorted[m / 2 + 1]) / 2
      count = calls[key]
      gsub("-", " ", key)
      printf "  %-46s %8.1f%s\n", key, median, count != "" ? sprintf("  (%d calls)", count) : ""
    }
  }'
}

# Cold: a fresh home and a fresh shader cache, as at the first start on a
# machine; warm: the second start with the same home and cache. The software
# rasteriser keeps the shaders it compiles in the cache directory of the user.
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
for run in $(seq "${STARTUP_RUNS:-5}"); do
  home="$runs/home-$run"
  mkdir -p "$home"
  for start in cold warm; do
    HOME="$home" XDG_CACHE_HOME="$home/.cache" in_window build/bench/engine_bench --startup |
      grep '^startup ' >>"$runs/$start"
  done
done
for start in cold warm; do
  echo "=== start-up, $start (medians of ${STARTUP_RUNS:-5} runs; ms, calls)"
  startup_medians <"$runs/$start"
done

for bench in build/bench/*_bench; do
  echo "=== $(basename "$bench")"
  in_window "$bench" | quiet
done

# The shipped build's music through a real sound server on a machine kept busy, for a
# minute: the test records only long enough to catch a mixer buffer that is too large.
echo "=== sound server: music on a busy machine for 60 s (drop-outs; floor 0)"
CHOMPRIX_MUSIC_RECORDING_SECONDS=60 build/bench/tests/e2e_tests \
  --gtest_filter='SoundServer.MusicPlaysWithoutDropOutsOnABusyMachine' |
  grep -E '^(recorded|  drop-out|\[  FAILED)' || true
