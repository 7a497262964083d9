#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each of them, all at once, for the given number of seconds on its committed
# seed corpus (tests/fuzz/corpus/) plus what earlier runs found (build/fuzz/runs/).
# Prints the executions of each target; fails when one finds a crash, a broken rule, a
# leak or a hang (the input that did it is kept in build/fuzz/runs/<target>/).
#
#   bash scripts/fuzz.sh [seconds per target, 20 by default]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
targets=(fuzz_options fuzz_merge fuzz_board fuzz_command_line)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j6 --target "${targets[@]}"

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
# The options target saves on every input; a memory file system keeps fsync cheap.
if [[ -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

pids=()
for target in "${targets[@]}"; do
  runs="$PWD/build/fuzz/runs/${target}"
  mkdir -p "${runs}/corpus"
  "build/fuzz/tests/fuzz/${target}" -max_total_time="${seconds}" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="${runs}/" \
    "${runs}/corpus" "$PWD/tests/fuzz/corpus/${target#fuzz_}" >"${runs}/log.txt" 2>&1 &
  pids+=($!)
done
failed=0
for index in "${!targets[@]}"; do
  target="${targets[index]}"
  code=0
  wait "${pids[index]}" || code=$?
  log="build/fuzz/runs/${target}/log.txt"
  executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  echo "fuzz: ${target}: ${executions:-?} executions in ${seconds} s, exit code ${code}"
  if ((code != 0)); then
    failed=1
    grep -E "rule broken|ERROR:|SUMMARY:|runtime error|Test unit written" "$log" | head -n 20
  fi
done
exit "$failed"
