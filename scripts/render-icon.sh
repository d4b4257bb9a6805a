#!/usr/bin/env bash
# Renders the program's SVG icon into the 256 px PNG that is committed beside it (needs librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/.."
icons=packaging/icons
id=io.github.ulvreth.Ulvreth2048
rsvg-convert --width 256 --height 256 --format png "$icons/$id.svg" --output "$icons/$id.png.tmp"
mv "$icons/$id.png.tmp" "$icons/$id.png"
echo "rendered $icons/$id.png"
