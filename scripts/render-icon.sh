#!/usr/bin/env bash
# Renders the program's SVG icon into the pictures committed beside it: a 256 px PNG for the
# desktop, and a 64 px one whose raw pixels the window carries (read at start without decoding).
# Needs librsvg2-bin, and python3-pil for Debian's python3.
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
# The window's icon as the program embeds it: the 64 px one's pixels, raw.
/usr/bin/python3 -c 'import sys; from PIL import Image
open(sys.argv[2], "wb").write(Image.open(sys.argv[1]).convert("RGBA").tobytes())' \
    "$icons/window-64.png" "$icons/window-64.rgba.tmp"
mv "$icons/window-64.rgba.tmp" "$icons/window-64.rgba"
echo "rendered $icons/window-64.rgba"
