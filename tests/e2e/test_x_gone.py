#!/usr/bin/env python3
"""End-to-end test of the X server going away under a running game, once while the window fades
in and once after a few moves: the game must end within a bounded wait, by itself (an exit code
other than 0, not a signal), saying on standard error that its X11 connection broke, with no
sanitizer report."""

import re
import time

from constants import WAIT_TIMEOUT
from display import Display, Game
from harness import run_checks

MOMENTS = [("during the fade-in", 0.1, []), ("after a few moves", 1.0, ["Left", "Up", "d"])]
REPORTS = re.compile(r"Sanitizer|runtime error|double free|corrupted", re.I)


def body(args, checks):
    for when, delay, keys in MOMENTS:
        with Display(args) as display, Game(display, args.binary) as game:
            game.find_window()
            time.sleep(delay)  # the moment chosen, not a wait
            if keys:
                game.focus()
                game.key(*keys)
            display.xvfb.kill()
            code = game.wait_exit(WAIT_TIMEOUT)
            stderr = game.stderr()
            checks.expect(code > 0, f"the game ends by itself with a failure code when the X "
                          f"server dies {when} (got {code})")
            checks.expect(re.search(r"X11 connection broke", stderr) is not None,
                          f"standard error says the X11 connection broke, {when}", stderr)
            checks.expect(REPORTS.search(stderr) is None, f"no crash or sanitizer report, {when}",
                          stderr)


if __name__ == "__main__":
    run_checks("x-gone", body)
