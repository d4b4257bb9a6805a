#!/usr/bin/env python3
"""End-to-end test of the right mouse button: released over the backdrop it does nothing;
released over a tile it collapses the window to 2 x 2 pixels, height first, and the game ends
with exit code 0."""

import re
import subprocess
import time

from harness import WINDOW_SIZE, Display, Game, run_checks
from tiles import TILE_STARTS, BoardWatcher

CONFIGURE = re.compile(r"ConfigureNotify event, serial \d+, synthetic (YES|NO),.*?"
                       r"\((-?\d+),(-?\d+)\), width (\d+), height (\d+)", re.S)
# Right-button presses and releases that must leave the window alone, in window coordinates.
HARMLESS = [
    ("a click on the gap between two tiles", (TILE_STARTS[2] - 5, TILE_STARTS[2] + 60), None),
    ("a click on the margin", (8, 300), None),
    ("a press on a tile released over the backdrop",
     (TILE_STARTS[1] + 60, TILE_STARTS[1] + 60), (12, TILE_STARTS[1] + 60)),
]
STEPS = list(range(WINDOW_SIZE - 4, 1, -4))
EXPECTED_SIZES = [(WINDOW_SIZE, h) for h in STEPS] + [(w, 2) for w in STEPS]


def right_button(display, origin, press_at, release_at):
    display.xdotool("mousemove", origin[0] + press_at[0], origin[1] + press_at[1], "mousedown", 3)
    try:
        if release_at is not None:
            time.sleep(0.1)
            display.xdotool("mousemove", origin[0] + release_at[0], origin[1] + release_at[1])
        time.sleep(0.1)
    finally:
        display.xdotool("mouseup", 3)


def sizes_in_order(events):
    """The window sizes the events went through, each run of one size counted once."""
    sizes = []
    for _, _, _, width, height in events:
        if not sizes or sizes[-1] != (width, height):
            sizes.append((width, height))
    return sizes


def body(args, checks):
    with Display(args.width, args.height, args.wm, args.artifacts) as display, \
            Game(display, args.binary) as game:
        window = game.find_window()
        watcher = BoardWatcher(display, game)
        board = watcher.read("opened")
        origin = game.geometry()[:2]

        for name, press_at, release_at in HARMLESS:
            right_button(display, origin, press_at, release_at)
            time.sleep(0.5)
            checks.equal(game.process.poll(), None, f"the game keeps running after {name}")
            checks.equal(game.geometry(), origin + (WINDOW_SIZE, WINDOW_SIZE),
                         f"the window keeps its place and size after {name}")
        checks.equal(watcher.read("after-harmless-clicks"), board,
                     "the board after the harmless right-button clicks")

        # xev reports every size and place the window goes through.
        log_path = f"{args.artifacts}/xev.log"
        with open(log_path, "w") as log:
            xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", str(window), "-event",
                                    "structure"],
                                   env=display.env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT)
        try:
            time.sleep(0.5)  # xev prints nothing until the first event
            tile = (TILE_STARTS[4] + 70, TILE_STARTS[3] + 20)
            display.xdotool("mousemove", origin[0] + tile[0], origin[1] + tile[1], "click", 3)
            checks.equal(game.wait_exit(), 0, "exit code after a right click on a tile")
            time.sleep(0.3)
        finally:
            xev.terminate()
            xev.wait()
        checks.equal(display.geometry(window), None, "the window is gone")
        checks.equal(game.stderr(), "", "standard error output")

        events = [(synthetic == "YES", int(x), int(y), int(w), int(h))
                  for synthetic, x, y, w, h in CONFIGURE.findall(open(log_path).read())]
        sizes = sizes_in_order(events)
        seen = f"sizes seen: {sizes}"
        checks.equal(sizes[-1] if sizes else None, (2, 2), "the last size of the window")
        checks.expect(all(w1 >= w2 and h1 >= h2 for (w1, h1), (w2, h2) in zip(sizes, sizes[1:])),
                      "the window never grows back while it collapses", seen)
        checks.expect(all(h == 2 for w, h in sizes if w < WINDOW_SIZE),
                      "the width shrinks only once the height is down to 2", seen)
        if not args.wm:
            # Every write takes effect at once: each step shows.
            checks.expect(sizes == EXPECTED_SIZES, "the window shrinks 4 pixels a step, height "
                          "from 730 to 2, then width from 730 to 2", seen)
        # Without a window manager the window is a child of the root; with one, the manager's
        # synthetic events carry the place on the screen.
        placed = [event[1:3] for event in events if event[0] == args.wm]
        checks.equal(placed[-1] if placed else None, (origin[0] + 364, origin[1] + 364),
                     "the last place of the collapsed window, its centre kept")


if __name__ == "__main__":
    run_checks("collapse", body)
