#!/usr/bin/env python3
"""End-to-end test of the game under sway, a tiling Wayland compositor, on its headless backend
with no X server to reach: the game's window floats at its one size, 730 x 730, instead of being
tiled over the output, and the game ends with 0 when sway closes it. sway refuses to run as root,
so as root both run as the unprivileged user nobody."""

import subprocess

from constants import TITLE, WAIT_TIMEOUT, WINDOW_SIZE
from harness import run_checks
from wayland import Sway, SwayGame


def body(args, checks):
    with Sway(args) as sway, SwayGame(sway, args.binary) as game:
        checks.eventually(lambda: game.alive() and sway.windows(TITLE),
                          [(True, (WINDOW_SIZE, WINDOW_SIZE))],
                          "the game's windows: (floating, width and height)")
        checks.expect(sway.message(f"[title=\"^{TITLE}$\"]", "kill") is not None,
                      "sway is asked to close the window")
        try:
            code = game.process.wait(WAIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            code = None
        checks.equal(code, 0, "exit code after sway closed the window")
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("sway", body)
