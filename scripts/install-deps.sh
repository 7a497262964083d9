#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run, and with each
# option also what one more job needs (options combine: --tests --tools):
#   --tests   the test suite and the benchmarks (X server, XTEST, GoogleTest,
#             openbox for the desktop tests, xdotool for the soak, clang with
#             libFuzzer for the fuzz targets, the checkers of the desktop menu
#             entry, metainfo and manual page, a PulseAudio server with its
#             recorder, SDL 2's headers for the tests' virtual pad, valgrind for
#             the check that the picture decoders never race, and classic
#             SDL 1.2, unpacked privately from its package, with what it needs
#             beside the system's);
#   --checks  the source checks of the test command (clang-format, clang-tidy);
#   --tools   the asset tools of tools/make_data.sh (Python with cairo and PIL,
#             the fonts the pictures are drawn with).
# Only missing packages are installed; nothing happens when all are present.
set -euo pipefail

# Where the end-to-end tests find classic SDL 1.2, the library the game runs on where
# Debian's libsdl1.2debian is installed instead of the sdl12-compat the build uses. It
# replaces the system's SDL, so it is unpacked here, away from the loader's paths.
classic_sdl_dir=/usr/local/lib/chomprix-hero-tests/classic-sdl
classic_sdl=no

packages=(
  cmake g++ make pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-mixer1.2-dev
  libgl-dev libgl1-mesa-dri libglx-mesa0
)
for option in "$@"; do
  case "$option" in
    --tests) packages+=(xvfb xauth libx11-dev libxtst-dev libxfixes-dev zlib1g-dev libgtest-dev openbox xdotool clang
                        libclang-rt-14-dev desktop-file-utils appstream man-db pulseaudio
                        pulseaudio-utils libcaca0 libsdl2-dev valgrind)
             classic_sdl=yes ;;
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
as_root=()
if [[ "$(id -u)" != "0" ]]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ "$classic_sdl" == yes && ! -e "$classic_sdl_dir/libSDL-1.2.so.0" ]]; then
  echo "Unpacking classic SDL 1.2 into $classic_sdl_dir"
  download="$(mktemp -d)"
  (cd "$download" && { apt-get download -qq libsdl1.2debian 2>/dev/null ||
    { "${as_root[@]}" apt-get update -qq && apt-get download -qq libsdl1.2debian; }; })
  dpkg-deb -x "$download"/libsdl1.2debian_*.deb "$download/root"
  "${as_root[@]}" mkdir -p "$classic_sdl_dir"
  "${as_root[@]}" cp -P "$download"/root/usr/lib/*/libSDL-1.2.so.0* "$classic_sdl_dir/"
  rm -rf "$download"
fi
