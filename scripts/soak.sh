#!/usr/bin/env bash
# Soaks the real game: starts the binary on a private X server and drives it with random
# keys, clicks and window resizes for the given time, restarting it whenever it quits
# (and now and then on purpose, with SIGTERM, SIGINT or SIGHUP). Records every exit code
# and the resident memory, and fails on a crash or hang, a sanitizer report from our
# sources, a lost options file, or memory that keeps growing within a run.
#
#   bash scripts/soak.sh [--seconds N] [--binary PATH] [--seed N] [--longest-run N] [--kill]
#
# With --kill, SIGKILL is among the endings too, as a crash or a power cut ends the game:
# the options file must still be whole after it, and the next run's save must remove any
# temporary file the killed one left.
#
# Defaults: 60 seconds, build/release/chomprix-hero (built when missing), a random seed,
# runs of at most 120 seconds. The same seed replays the same sequence of actions.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

seconds=60
binary=""
seed=$((RANDOM * 32768 + RANDOM))
longest_run=120
while (($#)); do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --longest-run) longest_run="$2"; shift 2 ;;
    --kill) with_kill=1; shift ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
  esac
done
if [[ -z "$binary" ]]; then
  binary=build/release/chomprix-hero
  cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/release -j6 --target chomprix-hero >/dev/null
fi
binary="$(realpath "$binary")"
RANDOM=$((seed % 32768))
echo "soak: ${seconds} s of ${binary}, seed ${seed}"

work="$(mktemp -d "${TMPDIR:-/tmp}/chomprix-soak-XXXXXX")"
home="$work/home"
mkdir -p "$home"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  if ((${KEEP_SOAK_FILES:-0} == 0)); then rm -rf "$work"; fi
}
trap cleanup EXIT
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy
# The leak check cannot tell the GL driver's lifetime allocations from ours once the
# driver is unloaded at exit; the screen tests run it instead. A small quarantine keeps
# the sanitizer's own memory from looking like growth.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0:quarantine_size_mb=16"

keys=(Up Down Left Right Up Down Left Right space Return Escape z x c a q w F1 F2 BackSpace 1 9)
sizes=("640 480" "800 600" "1024 768" "320 240" "1280 1024" "500 700")
# A run not ended by the game itself is ended as a desktop session, Ctrl+C or a closed
# terminal ends it; each is a quit with the session saved.
end_signals=(TERM INT HUP)
if ((${with_kill:-0})); then end_signals+=(KILL); fi
faults=0
runs=0
peak_kb=0
final_kb=0
exit_codes=""
fault() {
  echo "soak: FAULT: $*"
  faults=$((faults + 1))
}
resident_kb() {
  awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0
}

# Memory that grows within a run: the largest sample of its last third against that of
# its first third (after the start-up), which sees the same window sizes in a long run.
check_growth() {
  local -a samples=("$@")
  local count=${#samples[@]}
  ((count >= 15)) || return 0
  local third=$((count / 3)) first=0 last=0 index
  for ((index = 2; index < third; index++)); do
    ((samples[index] > first)) && first=${samples[index]}
  done
  for ((index = count - third; index < count; index++)); do
    ((samples[index] > last)) && last=${samples[index]}
  done
  if ((last > first + 32768)); then
    fault "run ${runs}: resident memory grew from ${first} kB to ${last} kB"
  fi
}

check_run() {
  local log="$1" code="$2" expected="$3"
  exit_codes+=" ${code}"
  ((code == expected)) || fault "run ${runs} ended with exit code ${code} (log kept in ${log})"
  if ((expected == 0)) && compgen -G "$home/ChomprixHero-data-2.1.new-*" >/dev/null; then
    fault "run ${runs}: a temporary file of a save is left: $(ls "$home" | tr '\n' ' ')"
  fi
  if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log"; then
    if grep -q "${repo}/src/" "$log"; then
      fault "run ${runs}: sanitizer report from our sources (${log})"
    else
      echo "soak: note: run ${runs}: sanitizer report outside our sources (${log})"
    fi
  fi
  local lines
  lines=$(wc -l <"$home/ChomprixHero-data-2.1" 2>/dev/null || echo 0)
  # A run killed before any run saved leaves no file; a file that is there is always whole.
  if [[ -e "$home/ChomprixHero-data-2.1" ]] || ((expected == 0)); then
    ((lines == 138)) || fault "run ${runs}: the options file has ${lines} lines"
  fi
  ((code == expected)) && ((faults == 0)) && ((${KEEP_SOAK_FILES:-0} == 0)) && rm -f "$log"
  return 0
}

deadline=$((SECONDS + seconds))
while ((SECONDS < deadline)); do
  runs=$((runs + 1))
  log="$work/run-${runs}.log"
  env -u APPDATA HOME="$home" "$binary" >"$log" 2>&1 &
  game_pid=$!
  run_end=$((SECONDS + 5 + RANDOM % longest_run))
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --name '^Chomprix Hero' 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] || ! kill -0 "$game_pid" 2>/dev/null && break
    sleep 0.05
  done
  samples=()
  last_sample=$SECONDS
  width=640
  height=480
  while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < run_end && SECONDS < deadline)); do
    if ((SECONDS != last_sample)); then
      last_sample=$SECONDS
      kb=$(resident_kb "$game_pid")
      samples+=("$kb")
      final_kb=$kb
      ((kb > peak_kb)) && peak_kb=$kb
    fi
    [[ -n "$window" ]] || break
    choice=$((RANDOM % 100))
    if ((choice < 70)); then
      key=${keys[RANDOM % ${#keys[@]}]}
      # Escape on the title quits: rarer than the rest, so runs last a while.
      if [[ "$key" == Escape ]] && ((RANDOM % 4 != 0)); then key=Return; fi
      xdotool mousemove --window "$window" $((width / 2)) $((height / 2)) keydown "$key" \
        sleep 0.04 keyup "$key" 2>/dev/null || true
    elif ((choice < 97)); then
      xdotool mousemove --window "$window" $((RANDOM % width)) $((RANDOM % height)) \
        click 1 2>/dev/null || true
    else
      read -r width height <<<"${sizes[RANDOM % ${#sizes[@]}]}"
      xdotool windowsize "$window" "$width" "$height" 2>/dev/null || true
    fi
    sleep 0.0$((RANDOM % 9 + 1))
  done
  expected_code=0
  if kill -0 "$game_pid" 2>/dev/null; then
    end_signal=${end_signals[RANDOM % ${#end_signals[@]}]}
    [[ "$end_signal" == KILL ]] && expected_code=137
    kill -"$end_signal" "$game_pid"
    for _ in $(seq 150); do
      kill -0 "$game_pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$game_pid" 2>/dev/null; then
      fault "run ${runs} did not quit within 15 s of SIG${end_signal}"
      kill -KILL "$game_pid"
    fi
  fi
  code=0
  wait "$game_pid" || code=$?
  game_pid=""
  check_growth "${samples[@]}"
  check_run "$log" "$code" "$expected_code"
done

echo "soak: ${seconds} s, ${runs} runs, exit codes:${exit_codes}"
echo "soak: peak resident memory $((peak_kb / 1024)) MB, last sample $((final_kb / 1024)) MB, faults ${faults}"
if ((faults > 0)); then
  KEEP_SOAK_FILES=1
  echo "soak: FAILED (seed ${seed}; files kept in ${work})"
  exit 1
fi
echo "soak: passed"
