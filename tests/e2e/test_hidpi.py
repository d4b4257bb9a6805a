#!/usr/bin/env python3
"""End-to-end test of the game on a high-DPI screen: with Qt scaling by 2 on a 3840 × 2160
screen the window is 1460 × 1460 device pixels at the placement formula's position in logical
pixels, its corners are cut at the doubled shape, its tiles are where the doubled layout puts
them, and the captions are drawn at the screen's own resolution, not enlarged."""

from constants import BACKDROP, CAPTION, CUT_CORNER, TILE_SIZE, WINDOW_SIZE, formula_place
from display import Display, Game
from harness import run_checks
from reader import BoardReader, tile_origin
from rules import is_opening, show

SCALE = 2
CORNER_AREA = 4  # window pixels checked at each corner, both ways


def check_corners(checks, image, origin, size):
    """At each corner the device pixels of the cut shape, doubled, show the root window and
    the rest of the corner area shows the backdrop."""
    root = image.pixel(0, 0)
    checks.expect(root != BACKDROP, f"the root window's colour {root} differs from the backdrop")
    last = size - 1
    for name, mirror_x, mirror_y in (("top-left", False, False), ("top-right", True, False),
                                     ("bottom-left", False, True), ("bottom-right", True, True)):
        wrong = {}
        for dy in range(CORNER_AREA * SCALE):
            for dx in range(CORNER_AREA * SCALE):
                cut = (dx // SCALE, dy // SCALE) in CUT_CORNER  # each pixel a 2 x 2 block
                x = origin[0] + (last - dx if mirror_x else dx)
                y = origin[1] + (last - dy if mirror_y else dy)
                if image.pixel(x, y) != (root if cut else BACKDROP):
                    wrong[(dx, dy)] = image.pixel(x, y)
        checks.expect(not wrong, f"the {name} corner is cut at the doubled shape",
                      f"wrong pixels (from the corner): {wrong}")


def check_caption(checks, image, origin, column, row):
    """The caption shows in its exact colour, and its edges are drawn in steps of one device
    pixel: an enlarged drawing would be uniform in every aligned 2 × 2 block."""
    left, top = tile_origin(origin, column, row, SCALE)
    size = TILE_SIZE * SCALE
    caption = [(x, y) for y in range(top, top + size) for x in range(left, left + size)
               if image.pixel(x, y) == CAPTION]
    checks.expect(len(caption) > 0, f"the caption of tile ({column + 1}, {row + 1}) shows "
                  f"{len(caption)} pixels of {CAPTION}")
    # Enlarged, every aligned 2 x 2 block would be of one colour, whatever the font.
    split = sum(1 for y in range(top, top + size, 2) for x in range(left, left + size, 2)
                if len({image.pixel(x + dx, y + dy) for dx in (0, 1) for dy in (0, 1)}) > 1)
    checks.expect(split > 0, f"the caption is drawn at device resolution ({split} aligned 2 x 2 "
                  "blocks hold more than one colour)")


def body(args, checks):
    size = WINDOW_SIZE * SCALE
    logical = (args.width // SCALE, args.height // SCALE)
    expected = tuple(value * SCALE for value in formula_place(*logical)) + (size, size)
    with Display(args) as display, \
            Game(display, args.binary, env={"QT_SCALE_FACTOR": str(SCALE)}) as game:
        game.find_window()
        checks.equal(game.geometry(), expected, "window left, top, width, height in device pixels")
        board = BoardReader.of(game, SCALE).read("opened")
        checks.expect(is_opening(board),
                      "the doubled tiles show the opening board of two tiles of 2 or 4",
                      show(board))
        image = display.screenshot()
        check_corners(checks, image, expected[:2], size)
        gap = (expected[0] + 5 * SCALE, expected[1] + 400 * SCALE)
        checks.equal(image.pixel(*gap), BACKDROP, "the backdrop left of the first column")
        row, column = next((r, c) for r in range(5) for c in range(5) if board[r][c])
        check_caption(checks, image, expected[:2], column, row)
        display.request_close(game.window)
        checks.equal(game.wait_exit(), 0, "exit code after closing the window")
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("hidpi", body)
