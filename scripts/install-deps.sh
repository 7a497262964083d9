#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run, and with each
# option also what one more job needs (options combine: --tests --tools):
#   --tests   the test suite and the benchmarks (X server, XTEST, GoogleTest,
#             xdotool for the soak, clang with libFuzzer for the fuzz targets, the
#             checkers of the desktop menu entry, metainfo and manual page, a
#             PulseAudio server with its recorder, and what the classic SDL 1.2,
#             which the tests unpack from its package, needs beside the system's);
#   --checks  the source checks of the test command (clang-format, clang-tidy);
#   --tools   the asset tools of tools/make_data.sh (Python with cairo and PIL,
#             the fonts the pictures are drawn with).
# Only missing packages are installed; nothing happens when all are present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-mixer1.2-dev
  libgl-dev libgl1-mesa-dri libglx-mesa0
)
for option in "$@"; do
  case "$option" in
    --tests) packages+=(xvfb xauth libx11-dev libxtst-dev zlib1g-dev libgtest-dev xdotool clang libclang-rt-14-dev
                        desktop-file-utils appstream man-db pulseaudio pulseaudio-utils libcaca0) ;;
    --checks) packages+=(clang-format clang-tidy) ;;
    --tools) packages+=(python3 python3-cairo python3-pil fonts-dejavu-core fonts-play fonts-eurofurence fonts-league-spartan) ;;
    *)
      echo "usage: $0 [--tests] [--checks] [--tools]" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
as_root=()
if [[ "$(id -u)" != "0" ]]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
