#!/usr/bin/env bash
# Regenerates every file under data/ (and docs/assets.png) from the sources in assets/.
# Needs what "bash scripts/install-deps.sh --tools" installs.
set -euo pipefail
cd "$(dirname "$0")/.."
PY=/usr/bin/python3
"$PY" tools/make_boards.py
"$PY" tools/make_sounds.py
"$PY" tools/make_music.py
"$PY" tools/draw_sprites.py
"$PY" tools/draw_screen_art.py
"$PY" tools/make_contact_sheet.py
"$PY" tools/draw_desktop_icons.py
echo "data/ regenerated"
