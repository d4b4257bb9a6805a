#!/usr/bin/env python3
"""End-to-end test of the window's place with two monitors side by side on one X screen of
3200 × 1080, the primary one on the right: 1280 × 1024 at (0, 0) and the primary 1920 × 1080 at
(1280, 0), set as RandR monitors before the game starts. The window opens on the primary
monitor, placed by the usual formula in that monitor's own pixels."""

import re

from constants import WINDOW_SIZE, formula_place
from display import Display, Game
from harness import run_checks
from reader import BoardReader
from rules import show, tiles_of

# Name, width, height, left, top; the first is the primary one. Physical sizes are for 96 dpi.
MONITORS = [("right", 1920, 1080, 1280, 0), ("left", 1280, 1024, 0, 0)]


def set_monitors(display):
    for index, (name, width, height, left, top) in enumerate(MONITORS):
        geometry = f"{width}/{round(width * 25.4 / 96)}x{height}/{round(height * 25.4 / 96)}"
        display.tool("xrandr", "--setmonitor", ("*" if index == 0 else "") + name,
                     f"{geometry}+{left}+{top}", "none")
    return display.tool("xrandr", "--listmonitors")


def body(args, checks):
    _, width, height, left, top = MONITORS[0]
    place = formula_place(width, height)
    place = (left + place[0], top + place[1])
    with Display(args) as display:
        listed = set_monitors(display)
        # Under a window manager, where it puts a window of the test's own like the game's.
        expected = (display.control_place(place) if display.managed else place) \
            + (WINDOW_SIZE, WINDOW_SIZE)
        checks.expect(re.search(rf"\*{MONITORS[0][0]} {width}/\d+x{height}/\d+\+{left}\+{top}",
                                listed) is not None,
                      "the X server lists the primary monitor on the right", listed)
        with Game(display, args.binary) as game:
            game.find_window()
            checks.equal(game.geometry(), expected, "window left, top, width, height")
            board = BoardReader.of(game).read("opened")
            checks.expect(len(tiles_of(board)) == 2, "the board shows on the primary monitor",
                          show(board))
            display.request_close(game.window)
            checks.equal(game.wait_exit(), 0, "exit code after closing the window")
            checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("monitors", body, tools=["xrandr"])
