#!/usr/bin/env python3
"""End-to-end test of ending the game while its window fades in: at moments spread evenly over
the first 600 ms after the window shows, either a right-button release over a tile or a close
request (the WM_DELETE_WINDOW message a window manager sends; no manager runs). Every run must end
with exit code 0 and nothing on standard error: a crash, a second clean-up or a sanitizer report
all break that.
Run as: test_fade_exit.py BINARY --way release|close [harness options]"""

import time

from harness import WAIT_TIMEOUT, Display, Game, run_checks
from robustness import DeleteWindowRequest, take_option
from tiles import TILE_SIZE, TILE_STARTS

WAY = take_option("--way", ("release", "close"))
SPAN_MS = 600
MOMENTS = 30
# Collapsing the window takes a few hundred steps, each waiting for the X server.
EXIT_TIMEOUT = 4 * WAIT_TIMEOUT


def window_place(args):
    """Where the window shows without a window manager: centred, a quarter of the free height
    from the top."""
    return int((args.width - 730) / 2), int((args.height - 730) / 4)


def run_once(checks, display, args, moment_ms):
    left, top = window_place(args)
    tile_centre = TILE_STARTS[1] + TILE_SIZE // 2
    # The pointer waits over a tile before the window exists, so that the release is one click.
    display.xdotool("mousemove", left + tile_centre, top + tile_centre)
    request = DeleteWindowRequest(display) if WAY == "close" else None
    try:
        with Game(display, args.binary) as game:
            window = game.find_window()
            shown = time.monotonic()
            time.sleep(max(0.0, shown + moment_ms / 1000 - time.monotonic()))
            acted_ms = (time.monotonic() - shown) * 1000
            if WAY == "release":
                display.xdotool("click", 3)
            else:
                request.send(window)
            code = game.wait_exit(EXIT_TIMEOUT)
            when = f"{WAY} {moment_ms} ms after the window showed (sent at {acted_ms:.0f} ms)"
            checks.equal(code, 0, f"exit code, {when}")
            checks.equal(game.stderr(), "", f"standard error output, {when}")
    finally:
        if request is not None:
            request.close()


def body(args, checks):
    with Display(args.width, args.height, False, args.artifacts) as display:
        for step in range(MOMENTS):
            run_once(checks, display, args, step * SPAN_MS // MOMENTS)


if __name__ == "__main__":
    run_checks(f"fade-exit-{WAY}", body)
