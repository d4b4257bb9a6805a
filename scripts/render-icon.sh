#!/usr/bin/env bash
# Renders the program's SVG icon into the pictures committed beside it: a 256 px PNG for the
# desktop, a 64 px one whose raw pixels the window carries (read at start without decoding), and
# the Windows icon, ulvreth-2048.ico, which holds those two and smaller renderings as PNG images.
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

# The Windows icon: a directory of PNG images (Windows Vista and later read them), smallest first.
# tests/packaging/windows_icon.cmake checks it against the two pictures above.
small=$(mktemp -d)
trap 'rm -rf "$small"' EXIT
for size in 16 20 24 32 40 48; do
    rsvg-convert --width $size --height $size --format png "$icons/$id.svg" --output "$small/$size.png"
done
/usr/bin/python3 -c 'import struct, sys
images = [open(path, "rb").read() for path in sys.argv[2:]]
icon = struct.pack("<HHH", 0, 1, len(images))
offset = len(icon) + 16 * len(images)
for image in images:
    width, height = struct.unpack(">II", image[16:24])
    icon += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
open(sys.argv[1], "wb").write(icon + b"".join(images))' \
    "$icons/ulvreth-2048.ico.tmp" "$small"/{16,20,24,32,40,48}.png "$icons/window-64.png" \
    "$icons/$id.png"
mv "$icons/ulvreth-2048.ico.tmp" "$icons/ulvreth-2048.ico"
echo "rendered $icons/ulvreth-2048.ico"
