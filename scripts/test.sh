#!/usr/bin/env bash
# Builds the game and runs every test: once in a warnings-as-errors build and
# once with AddressSanitizer and UndefinedBehaviorSanitizer. Screen and
# end-to-end tests run in a real window on a private X server (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests

jobs="$(nproc)"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_suite() {
  local name="$1"
  shift
  echo "=== ${name}: configure and build"
  cmake -S . -B "build/${name}" "$@" >/dev/null
  cmake --build "build/${name}" -j"${jobs}"
  echo "=== ${name}: tests"
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ctest --test-dir "build/${name}" --output-on-failure --timeout 1500
}

run_suite ci-werror -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCHOMPRIX_WERROR=ON
run_suite ci-sanitize -DCMAKE_BUILD_TYPE=Debug -DCHOMPRIX_SANITIZE=ON -DCHOMPRIX_WERROR=ON
echo "=== soak: random play on the real binary, 30 s in each build"
bash scripts/soak.sh --seconds 30 --longest-run 25 --binary build/ci-werror/chomprix-hero
bash scripts/soak.sh --seconds 30 --longest-run 25 --binary build/ci-sanitize/chomprix-hero
if command -v clang++ >/dev/null; then
  echo "=== fuzz: each target for 20 s"
  bash scripts/fuzz.sh 20
fi
echo "=== all tests passed"
