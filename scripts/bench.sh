#!/usr/bin/env bash
# Builds the benchmarks and prints their figures, measured in a real window on
# a private X server. Figures only: nothing here passes or fails. The machine
# should be as quiet as it gets: every figure is a median of several runs.
#
#   STARTUP_RUNS=n   start-up runs whose medians are printed (default 5)
#   MEMORY_RUNS=n    paired runs of the game and the floor whose peak memory
#                    medians are printed (default 9)
#   MEMORY_SIZES     window sizes of the memory figures (default "640x480 1920x1080")
#   LP_NUM_THREADS   passed on to the software rasteriser, as for the game
#   FLOOR_SIZES      window sizes of the playing-screen figures against the
#                    floor (default "640x480 1920x1080 3840x2160")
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

# === The machine. The software rasteriser's figures follow the processors it
# is given more than the game: pin the run to a few quiet cores (taskset -c 0-2
# scripts/bench.sh) and compare figures only with the floor's of the same run.
echo "=== machine"
echo "  processors: $(nproc) available of $(nproc --all), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "  load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "  rasteriser threads: ${LP_NUM_THREADS:-as the game chooses} (LP_NUM_THREADS)"

# Start-up is counted from the moment the program is started, stamped by the
# shell that starts it (to the microsecond: the kernel keeps a process start to a
# clock tick, 10 ms, a tenth of the whole start-up).
stamped=(bash -c 'export BENCH_LAUNCHED_US=${EPOCHREALTIME/./}; exec "$@"' stamped)

# Cold: a fresh home and a fresh shader cache, as at the first start on a
# machine; warm: the second start with the same home and cache. The software
# rasteriser keeps the shaders it compiles in the cache directory of the user.
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
for run in $(seq "${STARTUP_RUNS:-5}"); do
  home="$runs/home-$run"
  mkdir -p "$home"
  for start in cold warm; do
    HOME="$home" XDG_CACHE_HOME="$home/.cache" in_window "${stamped[@]}" build/bench/engine_bench --startup |
      grep '^startup ' >>"$runs/$start"
  done
done
for start in cold warm; do
  echo "=== start-up, $start (medians of ${STARTUP_RUNS:-5} runs; ms, calls)"
  startup_medians <"$runs/$start"
done

# === The floor every frame figure is measured against: a program of SDL and the
# GL alone that clears, draws one opaque nearest-filtered textured quad over the
# whole window and presents, at the same window size and rasteriser threads as
# the game, measured in the same run. Each figure of the game is printed in ms
# and as a ratio to the floor's.

# Prints each "CPU per presented frame" line of the game with its ratio to the floor's.
against_floor() {
  local floor_ms="$1"
  awk -v floor="$floor_ms" '
  /CPU per presented frame: / {
    for (i = 1; i <= NF; i++) if ($i == "ms") { ms = $(i - 1); break }
    printf "  %s\n      = %.2f x the floor (%.2f ms)\n", $0, ms / floor, floor; next }
  { print "  " $0 }'
}

startup_threads=${LP_NUM_THREADS:-}
for size in ${FLOOR_SIZES:-640x480 1920x1080 3840x2160}; do
  width=${size%x*}
  height=${size#*x}
  # Full screen needs a screen of exactly the size; the window sits on a larger one.
  screen=$([ "$size" = 640x480 ] && echo 1280x1024 || echo "$size")
  echo "=== playing screen at $width by $height, against the floor"
  game_figures=$(xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" build/bench/engine_bench --width "$width" --height "$height" | quiet)
  threads=$(sed -n 's/^rasteriser threads (LP_NUM_THREADS): //p' <<<"$game_figures")
  floor_figures=$(LP_NUM_THREADS="$threads" xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" build/bench/floor "$width" "$height")
  sed 's/^/  /' <<<"$floor_figures"
  floor_ms=$(sed -n 's/^floor: CPU per presented frame: \([0-9.]*\) ms.*/\1/p' <<<"$floor_figures")
  against_floor "$floor_ms" <<<"$game_figures"
  if [ "$size" = 640x480 ]; then startup_threads=$threads; fi
done

# === Peak resident memory: the game on the title and after two boards, the
# floor after its frames, run in turns at the same window size and rasteriser
# threads, so that both meet the same load. Each game figure is also given
# above the floor's, the part the game's own pictures, sounds and drawing
# states take: the medians of the runs, and the median of the run-by-run
# differences.
for size in ${MEMORY_SIZES:-640x480 1920x1080}; do
  width=${size%x*}
  height=${size#*x}
  screen=$([ "$size" = 640x480 ] && echo 1280x1024 || echo "$size")
  : >"$runs/memory"
  for run in $(seq "${MEMORY_RUNS:-9}"); do
    game_peaks=$(xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" build/bench/engine_bench --memory --width "$width" --height "$height")
    threads=$(sed -n 's/^rasteriser threads (LP_NUM_THREADS): //p' <<<"$game_peaks")
    floor_peak=$(LP_NUM_THREADS="$threads" xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" build/bench/floor --memory "$width" "$height" |
      sed -n 's/^floor: peak resident memory: \([0-9.]*\) MB/\1/p')
    grep '^peak resident memory' <<<"$game_peaks" | sed -n "s/^peak resident memory \(.*\): \([0-9.]*\) MB/\1|\2|$floor_peak/p" >>"$runs/memory"
    echo "floor|$floor_peak|$floor_peak" >>"$runs/memory"
  done
  echo "=== peak resident memory at $width by $height, against the floor (medians of ${MEMORY_RUNS:-9} paired runs; MB)"
  awk -F'|' '
    function median(list, count,    a, b, t) {
      for (a = 1; a <= count; a++) for (b = a + 1; b <= count; b++)
        if (list[b] < list[a]) { t = list[a]; list[a] = list[b]; list[b] = t }
      return (count % 2) ? list[(count + 1) / 2] : (list[count / 2] + list[count / 2 + 1]) / 2
    }
    { if (!($1 in n)) order[++names] = $1
      n[$1]++; value[$1, n[$1]] = $2; over[$1, n[$1]] = $2 - $3 }
    END {
      for (i = 0; i <= names; i++) {
        name = i ? order[i] : "floor"
        if (i && name == "floor") continue
        delete v; delete d
        for (r = 1; r <= n[name]; r++) { v[r] = value[name, r]; d[r] = over[name, r] }
        if (name == "floor") printf "  %-46s %8.1f\n", name, median(v, n[name])
        else printf "  %-46s %8.1f  (%+.1f over the floor)\n", name, median(v, n[name]), median(d, n[name])
      }
    }' "$runs/memory"
done

# === The floor's start-up, cold and warm as the game's above, with the
# rasteriser threads the game chose at 640 by 480, and the game's against it.
for run in $(seq "${STARTUP_RUNS:-5}"); do
  home="$runs/floor-home-$run"
  mkdir -p "$home"
  for start in cold warm; do
    env HOME="$home" XDG_CACHE_HOME="$home/.cache" ${startup_threads:+LP_NUM_THREADS=$startup_threads} \
      xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${stamped[@]}" build/bench/floor --startup |
      sed -n 's/^floor: start-up to the first present: \([0-9.]*\) ms/startup floor-total-to-first-present \1/p' >>"$runs/floor-$start"
  done
done
for start in cold warm; do
  echo "=== start-up against the floor, $start (medians of ${STARTUP_RUNS:-5} runs; ms)"
  { grep '^startup total-to-first-present ' "$runs/$start"; cat "$runs/floor-$start"; } |
    startup_medians | awk '{ print; value[NR] = $NF } END {
      if (value[2] > 0) printf "  %-46s %8.2f\n", "game / floor", value[1] / value[2] }'
done

# === The longest frames of a scripted whole game, on the first start on a machine
# (an empty shader cache) and on a later one.
cache=$(mktemp -d)
for start in cold warm; do
  echo "=== whole game, $start shader cache"
  MESA_SHADER_CACHE_DIR="$cache" in_window build/bench/engine_bench --whole-game | grep '^whole game' | sed 's/^/  /'
done
rm -rf "$cache"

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
