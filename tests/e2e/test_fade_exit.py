#!/usr/bin/env python3
"""End-to-end test of ending the game while its window fades in: at moments spread evenly over
the first 600 ms after the window shows, either a right-button release over a tile or a close
request (the WM_DELETE_WINDOW message a window manager sends; no manager runs). Every run must end
with exit code 0 and nothing on standard error: a crash, a second clean-up or a sanitizer report
all break that.
Run as: test_fade_exit.py BINARY --way release|close [harness options]"""

import time

from constants import TILE_SIZE, TILE_STARTS, WAIT_TIMEOUT, formula_place
from display import Display, Game
from harness import run_checks
SPAN_MS = 600
MOMENTS = 30
# Collapsing the window takes a few hundred steps, each waiting for the X server.
EXIT_TIMEOUT = 4 * WAIT_TIMEOUT


def run_once(checks, display, args, moment_ms):
    # Without a window manager the window shows where the formula puts it.
    left, top = formula_place(args.width, args.height)
    tile_centre = TILE_STARTS[1] + TILE_SIZE // 2
    # The pointer waits over a tile before the window exists, so that the release is one click.
    display.xdotool("mousemove", left + tile_centre, top + tile_centre)
    with Game(display, args.binary) as game:
        window = game.find_window()
        shown = time.monotonic()
        time.sleep(max(0.0, shown + moment_ms / 1000 - time.monotonic()))
        acted_ms = (time.monotonic() - shown) * 1000
        if args.way == "release":
            display.xdotool("click", 3)
        else:
            display.request_close(window)
        code = game.wait_exit(EXIT_TIMEOUT)
        when = f"{args.way} {moment_ms} ms after the window showed (sent at {acted_ms:.0f} ms)"
        checks.equal(code, 0, f"exit code, {when}")
        checks.equal(game.stderr(), "", f"standard error output, {when}")


def body(args, checks):
    with Display(args) as display:
        # Its atoms known, the close request costs one request at the moment chosen.
        display.x.atom("WM_PROTOCOLS")
        display.x.atom("WM_DELETE_WINDOW")
        for step in range(args.moments):
            run_once(checks, display, args, step * SPAN_MS // args.moments)


def add_arguments(parser):
    parser.add_argument("--way", choices=["release", "close"], required=True)
    parser.add_argument("--moments", type=int, default=MOMENTS,
                        help="moments spread over the fade-in at which the game is ended")


if __name__ == "__main__":
    run_checks(lambda args: f"fade-exit-{args.way}", body, add_arguments)
