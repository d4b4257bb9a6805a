#!/usr/bin/env python3
"""End-to-end memory check: a short game run under valgrind's memcheck without a window manager
(the window fades in, a few moves, then a right-button release over a tile). The game must end
with exit code 0, and memcheck must count no error and no byte definitely lost."""

import os
import re
import stat

from constants import LETTERS, TILE_SIZE, TILE_STARTS, WAIT_TIMEOUT
from display import Display, Game
from harness import run_checks
from player import Player
from reader import BoardReader
from rules import tiles_of

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "valgrind.supp")
ERROR_CODE = 99
# Everything runs many times slower under memcheck.
SLOW_TIMEOUT = 12 * WAIT_TIMEOUT


def wrapper(args):
    """A script that runs the game under memcheck in the game's own process, so that the
    harness starts and finds it as it would the game."""
    path = os.path.join(args.artifacts, "ulvreth-2048-memcheck")
    log = os.path.join(args.artifacts, "memcheck.log")
    with open(path, "w") as script:
        script.write(f"""#!/bin/sh
exec valgrind --tool=memcheck --error-exitcode={ERROR_CODE} --leak-check=full \\
    --show-leak-kinds=definite --errors-for-leak-kinds=definite --num-callers=40 \\
    --child-silent-after-fork=yes --suppressions={SUPPRESSIONS} --log-file={log} {args.binary}
""")
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path, log


def body(args, checks):
    script, log = wrapper(args)
    args.binary = script
    with Display(args) as display, Game(display, args.binary) as game:
        game.find_window(timeout=SLOW_TIMEOUT)
        reader = BoardReader.of(game)
        board = reader.read_settled("opened", timeout=SLOW_TIMEOUT)
        checks.equal(len(tiles_of(board)), 2, "tiles of the opening board")
        game.focus()
        # Each key that can move waits for its move on the screen.
        player = Player(checks, game.key, reader, board=board, timeout=SLOW_TIMEOUT)
        player.play(["left", "up", "right", "down"])
        player.play(["left", "up"], keysets=(LETTERS,))
        origin = game.geometry()[:2]
        tile = TILE_STARTS[3] + TILE_SIZE // 2
        display.xdotool("mousemove", origin[0] + tile, origin[1] + tile, "click", 3)
        code = game.wait_exit(SLOW_TIMEOUT)
        with open(log, errors="replace") as text:
            report = text.read()
        checks.equal(code, 0, "exit code under memcheck (its own error code is "
                     f"{ERROR_CODE})")
        errors = re.search(r"ERROR SUMMARY: (\d+) errors", report)
        checks.expect(errors is not None and errors.group(1) == "0",
                      "memcheck counts no error", report)
        lost = re.search(r"definitely lost: ([\d,]+) bytes", report)
        checks.expect(lost is None or lost.group(1) == "0",
                      "no byte definitely lost", report)
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("valgrind", body, tools=["valgrind"])
