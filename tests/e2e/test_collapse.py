#!/usr/bin/env python3
"""End-to-end test of the right mouse button: released over the backdrop it does nothing;
released over a tile it collapses the window to 2 x 2 pixels, height first, and the game ends
with exit code 0. With --scale, under Qt scaling by that factor, every size is that many device
pixels per window pixel, and each step shows under a window manager too."""

import time

from constants import ARROWS, TILE_STARTS, WINDOW_SIZE
from display import Display, Game
from harness import run_checks
from player import Player
from reader import BoardReader
from rules import moves_possible
from steps import CollapseWatch, expected_sizes, sizes_in_order

# Right-button presses and releases that must leave the window alone, in window coordinates.
HARMLESS = [
    ("a click on the gap between two tiles", (TILE_STARTS[2] - 5, TILE_STARTS[2] + 60), None),
    ("a click on the margin", (8, 300), None),
    ("a press on a tile released over the backdrop",
     (TILE_STARTS[1] + 60, TILE_STARTS[1] + 60), (12, TILE_STARTS[1] + 60)),
]
# A gesture's moment between pressing, moving and releasing the button.
GESTURE_SECONDS = 0.1


def at(origin, point, scale):
    """Screen position of a point given in window pixels."""
    return origin[0] + point[0] * scale, origin[1] + point[1] * scale


def right_button(display, origin, scale, press_at, release_at):
    display.xdotool("mousemove", *at(origin, press_at, scale), "mousedown", 3)
    try:
        if release_at is not None:
            time.sleep(GESTURE_SECONDS)
            display.xdotool("mousemove", *at(origin, release_at, scale))
        time.sleep(GESTURE_SECONDS)
    finally:
        display.xdotool("mouseup", 3)


def body(args, checks):
    scale = args.scale
    size = WINDOW_SIZE * scale
    env = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}
    with Display(args) as display, Game(display, args.binary, env=env) as game:
        window = game.find_window()
        game.focus()
        player = Player(checks, game.key, BoardReader.of(game, scale))
        origin = game.geometry()[:2]

        for name, press_at, release_at in HARMLESS:
            right_button(display, origin, scale, press_at, release_at)
        # A move key as the fence: once its move shows, the game has handled the clicks; the
        # move, made on the board from before them, shows that they left the board.
        direction = moves_possible(player.board)[0]
        player.press([ARROWS[direction]],
                     direction, "a move key after the harmless right-button clicks (they left "
                     "the board)")
        for name, _, _ in HARMLESS:
            checks.equal(game.process.poll(), None, f"the game keeps running after {name}")
            checks.equal(game.geometry(), origin + (size, size),
                         f"the window keeps its place and size after {name}")

        # Every size and place the window goes through, from the click to its end.
        with CollapseWatch(display, window) as watch:
            tile = (TILE_STARTS[4] + 70, TILE_STARTS[3] + 20)
            display.xdotool("mousemove", *at(origin, tile, scale), "click", 3)
            checks.equal(game.wait_exit(), 0, "exit code after a right click on a tile")
            watch.wait_destroyed()
        checks.equal(display.geometry(window), None, "the window is gone")
        checks.equal(game.stderr(), "", "standard error output")

        sizes = sizes_in_order(watch.configures)
        seen = f"sizes seen: {sizes}"
        checks.equal(sizes[-1] if sizes else None, (2 * scale, 2 * scale),
                     "the last size of the window")
        checks.expect(all(w1 >= w2 and h1 >= h2 for (w1, h1), (w2, h2) in zip(sizes, sizes[1:])),
                      "the window never grows back while it collapses", seen)
        checks.expect(all(h == 2 * scale for w, h in sizes if w < size),
                      "the width shrinks only once the height is down to 2", seen)
        # Without a window manager every write takes effect at once; with one, the game waits
        # for it to apply each: every step shows, whatever the scale.
        checks.expect(sizes == expected_sizes(scale), f"the window shrinks {4 * scale} pixels a "
                      f"step, height from {size} to {2 * scale}, then width from {size} to "
                      f"{2 * scale}", seen)
        # Without a window manager the window is a child of the root; with one, the manager's
        # synthetic events carry the place on the screen.
        placed = [event[1:3] for event in watch.configures if event[0] == display.managed]
        checks.equal(placed[-1] if placed else None, at(origin, (364, 364), scale),
                     "the last place of the collapsed window, its centre kept")


def add_arguments(parser):
    parser.add_argument("--scale", type=int, default=1,
                        help="Qt's scale factor (QT_SCALE_FACTOR), device pixels per window pixel")


if __name__ == "__main__":
    run_checks("collapse", body, add_arguments)
