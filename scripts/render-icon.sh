#!/usr/bin/env bash
# Renders the program's SVG icon into the PNGs committed beside it: 256 px for the desktop and a
# 64 px one that the window carries (small, so it decodes quickly at start). Needs librsvg2-bin.
set -euo pipefail
cd "$(dirname "$0")/.."
icons=packaging/icons
id=io.github.ulvreth.Ulvreth2048
render() {
    rsvg-convert --width "$1" --height "$1" --format png "$icons/$id.svg" --output "$2.tmp"
    mv "$2.tmp" "$2"
    echo "rendered $2"
}
render 256 "$icons/$id.png"
render 64 "$icons/window-64.png"
