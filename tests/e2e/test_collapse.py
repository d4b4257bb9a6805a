#!/usr/bin/env python3
"""End-to-end test of the right mouse button: released over the backdrop it does nothing;
released over a tile it collapses the window to 2 x 2 pixels, height first, and the game ends
with exit code 0. With --scale, under Qt scaling by that factor, every size is that many device
pixels per window pixel, and each step shows under a window manager too."""

import re
import subprocess
import time

from harness import WINDOW_SIZE, Display, Game, run_checks, wait_until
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
# A property of the test's, set on the game window to see that xev listens.
XEV_PROBE = "_ULVRETH_TEST_XEV_LISTENS"


def expected_sizes(scale):
    """Every step of the collapse, in device pixels."""
    return ([(WINDOW_SIZE * scale, h * scale) for h in STEPS] +
            [(w * scale, 2 * scale) for w in STEPS])


def at(origin, point, scale):
    """Screen position of a point given in window pixels."""
    return origin[0] + point[0] * scale, origin[1] + point[1] * scale


def right_button(display, origin, scale, press_at, release_at):
    display.xdotool("mousemove", *at(origin, press_at, scale), "mousedown", 3)
    try:
        if release_at is not None:
            time.sleep(0.1)
            display.xdotool("mousemove", *at(origin, release_at, scale))
        time.sleep(0.1)
    finally:
        display.xdotool("mouseup", 3)


def read(path):
    with open(path) as log:
        return log.read()


def xev_listens(display, window, log_path):
    """Sets a property of the test's on the window; true once xev has reported it."""
    if XEV_PROBE in read(log_path):
        return True
    display.tool("xprop", "-id", str(window), "-f", XEV_PROBE, "8s", "-set", XEV_PROBE, "1")
    return False


def sizes_in_order(events):
    """The window sizes the events went through, each run of one size counted once."""
    sizes = []
    for _, _, _, width, height in events:
        if not sizes or sizes[-1] != (width, height):
            sizes.append((width, height))
    return sizes


def body(args, checks):
    scale = args.scale
    size = WINDOW_SIZE * scale
    env = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}
    with Display(args.width, args.height, args.wm, args.artifacts) as display, \
            Game(display, args.binary, env=env) as game:
        window = game.find_window()
        watcher = BoardWatcher(display, game, scale)
        board = watcher.read("opened")
        origin = game.geometry()[:2]

        for name, press_at, release_at in HARMLESS:
            right_button(display, origin, scale, press_at, release_at)
            time.sleep(0.5)
            checks.equal(game.process.poll(), None, f"the game keeps running after {name}")
            checks.equal(game.geometry(), origin + (size, size),
                         f"the window keeps its place and size after {name}")
        checks.equal(watcher.read("after-harmless-clicks"), board,
                     "the board after the harmless right-button clicks")

        # xev reports every size and place the window goes through. It listens once it reports
        # a property that the test sets on the window.
        log_path = f"{args.artifacts}/xev.log"
        with open(log_path, "w") as log:
            xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", str(window), "-event",
                                    "structure", "-event", "property"],
                                   env=display.env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT)
        try:
            wait_until(lambda: xev_listens(display, window, log_path), "xev to listen",
                       interval=0.1)
            tile = (TILE_STARTS[4] + 70, TILE_STARTS[3] + 20)
            display.xdotool("mousemove", *at(origin, tile, scale), "click", 3)
            checks.equal(game.wait_exit(), 0, "exit code after a right click on a tile")
            # The window's end comes last: xev has then printed every event before it.
            wait_until(lambda: "DestroyNotify" in read(log_path), "xev to report the window gone")
        finally:
            xev.terminate()
            xev.wait()
        checks.equal(display.geometry(window), None, "the window is gone")
        checks.equal(game.stderr(), "", "standard error output")

        events = [(synthetic == "YES", int(x), int(y), int(w), int(h))
                  for synthetic, x, y, w, h in CONFIGURE.findall(read(log_path))]
        sizes = sizes_in_order(events)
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
        placed = [event[1:3] for event in events if event[0] == args.wm]
        checks.equal(placed[-1] if placed else None, at(origin, (364, 364), scale),
                     "the last place of the collapsed window, its centre kept")


def add_arguments(parser):
    parser.add_argument("--scale", type=int, default=1,
                        help="Qt's scale factor (QT_SCALE_FACTOR), device pixels per window pixel")


if __name__ == "__main__":
    run_checks("collapse", body, add_arguments)
