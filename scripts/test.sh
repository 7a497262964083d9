#!/usr/bin/env bash
# Builds the game and runs every test: once in a warnings-as-errors build and
# once with AddressSanitizer and UndefinedBehaviorSanitizer. Screen and
# end-to-end tests run in a real window, each test program on an X server
# (Xvfb) of its own; those of the warnings-as-errors build run a second time on
# the classic SDL 1.2. Also fails on a source that clang-format would change, on
# a clang-tidy finding, on generated data that differs from what the asset tools
# make, and on a build with the tests switched off that does not build. The
# builds are the configurations of CMakePresets.json; steps that need nothing of
# each other run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests --checks --tools

jobs="$(nproc)"
export SDL_AUDIODRIVER=dummy
# This compiler's leak check takes a dynamic thread-local block that starts 16
# bytes past a page for one laid out as an older glibc did, reads the allocator's
# own chunk header as its bounds and crashes at exit ("Tracer caught signal 11").
# The block the GL driver's shader compiler takes on its first shader lands
# wherever everything allocated before it leaves room, so one allocation more or
# less anywhere crashes every case of a window size. Turned off, the check leaves
# the libraries' dynamic thread-local blocks unscanned and still scans every stack,
# the registers and the static thread-local data, where the game's own would be.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The GL driver keeps the shaders it compiles in the user's own cache, whatever HOME
# says. The tests draw with an empty cache of their own, so that nothing an earlier
# run left on this machine, with another build or another processor, is drawn with.
shader_cache="$(mktemp -d)"
trap 'rm -rf "$shader_cache"' EXIT
export MESA_SHADER_CACHE_DIR="$shader_cache"

# Runs one named step of the test command and says how long it took.
step() {
  local name="$1" start="$SECONDS"
  shift
  echo "=== ${name}"
  if ! "$@"; then
    echo "=== ${name}: FAILED after $((SECONDS - start)) s"
    return 1
  fi
  echo "=== ${name}: passed in $((SECONDS - start)) s"
}

# Runs named steps side by side, each given as "name|command": each one's output is
# printed whole when all have ended, and the group fails when any one did.
side_by_side() {
  local logs pids=() status=0 index=0
  logs="$(mktemp -d)"
  for entry in "$@"; do
    step "${entry%%|*}" bash -euo pipefail -c "${entry#*|}" >"${logs}/${index}" 2>&1 &
    pids+=($!)
    index=$((index + 1))
  done
  for index in "${!pids[@]}"; do
    wait "${pids[index]}" || status=1
    cat "${logs}/${index}"
  done
  rm -rf "${logs}"
  return "${status}"
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"${jobs}"
}

# Every test case runs in a process of its own, side by side; each window case
# brings up its own X server. Twice as many cases as processors, and never fewer
# than eight: a window case mostly waits for the game's frames, so on two
# processors eight at once take half the time four do.
cases_at_once=$((jobs * 2 > 8 ? jobs * 2 : 8))
run_tests() {
  local status=0
  ctest --preset "$1" --parallel "${cases_at_once}" ||
    status=$?
  if ((status != 0)); then
    print_failure_reasons "$2"
  fi
  return "$status"
}

# What each failing case said, gathered once more after the run: the cases' whole
# output stands far above the end of a long log, where a reader looks first.
print_failure_reasons() {
  echo "=== why the failing cases failed"
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3; said = "" }
    /Failure$|differs from|screen harness:|Expected|Which is:|Value of:|Actual:|runtime error|Sanitizer|Timeout|signal/ {
      said = said name ": " substr($0, 1, 400) "\n"
    }
    /^Test Failed\.$/ { printf "%s", said }
  ' "build/$1/Testing/Temporary/LastTest.log"
}

check_format() {
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}

# Every source the build compiles but the GoogleTest case files, whose macros
# cost a minute of analysis each.
check_tidy() {
  python3 -c 'import json, sys; print("\n".join(e["file"] for e in json.load(open(sys.argv[1]))))' \
    "build/$1/compile_commands.json" | grep -v '_test\.cpp$' |
    xargs -P"${jobs}" -n1 clang-tidy -p "build/$1" --quiet --warnings-as-errors='*' \
      2> >(grep -v 'warnings\? generated\.$' >&2)
}

# The tools run on a copy of their sources; what they make must be what is committed.
check_data() (
  copy="$(mktemp -d)"
  trap 'rm -rf "$copy"' EXIT
  cp -r tools assets "$copy"
  bash "$copy/tools/make_data.sh" >/dev/null
  status=0
  diff -r data "$copy/data" || status=1
  cmp docs/assets.png "$copy/docs/assets.png" || status=1
  diff -r packaging/icons "$copy/packaging/icons" || status=1
  if ((status != 0)); then
    echo "data/, docs/assets.png or packaging/icons differ from what tools/make_data.sh makes" >&2
  fi
  exit "$status"
)

# What the pictures and timings of this run were made on, for reading a failure later.
describe_machine() {
  echo "processors: ${jobs}, $(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')," \
    "family $(grep -m1 '^cpu family' /proc/cpuinfo | cut -d: -f2- | tr -d ' ')" \
    "model $(grep -m1 '^model[[:space:]]*:' /proc/cpuinfo | cut -d: -f2- | tr -d ' ')," \
    "$(grep -m1 '^flags' /proc/cpuinfo | grep -o -w -E 'sse4_1|avx|avx2|fma|avx512f' | tr '\n' ' ')"
  dpkg-query -W -f='${Package} ${Version}\n' libgl1-mesa-dri libllvm15 xvfb libsdl2-2.0-0 \
    libsdl1.2-compat 2>/dev/null || true
}

# Exported for the steps run side by side, which are shells of their own.
export -f step build run_tests print_failure_reasons check_format check_tidy check_data
export jobs

step "machine" describe_machine
side_by_side \
  "format (clang-format)|check_format" \
  "generated data (tools/make_data.sh)|check_data" \
  "ci-werror: build|build ci-werror" \
  "ci-sanitize: build|build ci-sanitize"
side_by_side \
  "ci-werror: clang-tidy|check_tidy ci-werror" \
  "build with the tests off|build ci-notests"
step "ci-werror: tests" run_tests ci-werror ci-werror
# The classic SDL 1.2 that the game's package pulls in on a player's Debian system,
# unpacked from its package by scripts/install-deps.sh --tests; the system's SDL 1.2
# interface on SDL 2 stays installed and is what the build links.
step "ci-werror: screen, end-to-end and desktop tests on the classic SDL 1.2" \
  run_tests ci-werror-classic-sdl ci-werror
step "ci-sanitize: tests" run_tests ci-sanitize ci-sanitize
fuzz_step=()
if command -v clang++ >/dev/null; then
  fuzz_step=("fuzz: each target for 20 s|bash scripts/fuzz.sh 20")
fi
side_by_side \
  "soak: ci-werror, 30 s|bash scripts/soak.sh --seconds 30 --longest-run 25 --binary build/ci-werror/chomprix-hero" \
  "soak: ci-sanitize, 30 s|bash scripts/soak.sh --seconds 30 --longest-run 25 --binary build/ci-sanitize/chomprix-hero" \
  "${fuzz_step[@]}"
echo "=== all tests passed"
