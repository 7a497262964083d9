#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and run, and with
# "--tests" also what the test suite needs (X server, XTEST, GoogleTest).
# Only missing packages are installed; nothing happens when all are present.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl1.2-compat-dev libsdl-image1.2-dev libsdl-ttf2.0-dev libsdl-mixer1.2-dev
  libgl-dev libgl1-mesa-dri libglx-mesa0
)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(xvfb xauth libx11-dev libxtst-dev zlib1g-dev libgtest-dev)
  packages+=(desktop-file-utils appstream man-db)  # checks of the menu entry, metainfo and manual page
fi
if [[ "${1:-}" == "--tools" ]]; then
  packages+=(python3 python3-cairo python3-pil librsvg2-bin fonts-dejavu-core fonts-play fonts-eurofurence fonts-league-spartan)
fi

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
