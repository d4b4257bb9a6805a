#!/usr/bin/env python3
"""End-to-end test of the game under sway, a tiling Wayland compositor, with no X server for the
game to reach. On sway's headless backend the game's window floats at its one size, 730 x 730,
instead of being tiled over the output, and the game ends with 0 when sway closes it. Nested in a
private Xvfb (sway's window there takes xdotool's mouse), the game fades in, and a right release
over a tile collapses it around its centre and ends it with 0; where sway shows no frame of it (a
workspace out of sight, the output off), it still ends opaque and still ends with 0. sway refuses
to run as root, so as root both run as the unprivileged user nobody."""

import subprocess

from constants import BACKDROP, TITLE, WAIT_TIMEOUT, WINDOW_SIZE
from display import Display
from harness import eventually, run_checks
from wayland import Sway, SwayGame
from wayland_frames import (Frames, check_collapse, check_fade, cross, drawn_background,
                            right_release_over_tile, span)


def check_end(checks, game, after):
    """The game ends with 0, having printed nothing."""
    try:
        code = game.process.wait(WAIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        code = None
    checks.equal(code, 0, f"exit code after {after}")
    checks.equal(game.stderr(), "", "standard error output")


def closed(args, checks):
    with Sway(args) as sway, SwayGame(sway, args.binary) as game:
        checks.eventually(lambda: game.alive() and sway.windows(TITLE),
                          [(True, (WINDOW_SIZE, WINDOW_SIZE))],
                          "the game's windows: (floating, width and height)")
        checks.expect(sway.message(f"[title=\"^{TITLE}$\"]", "kill") is not None,
                      "sway is asked to close the window")
        check_end(checks, game, "sway closed the window")


def collapsed(args, checks):
    """Fades in, and collapses at a right release over a tile; sway's output fills the X screen
    from its corner, so the two share coordinates."""
    with Display(args) as display, Sway(args, display) as sway:
        background = drawn_background(display)
        with Frames(display, args.height // 2, args.width // 2, background) as fade, \
                SwayGame(sway, args.binary) as game:
            eventually(lambda: game.alive() and fade.samples and fade.opacities()[-1:] == [1.0],
                       "the game window to show opaque")
            fade.stop()
            check_fade(checks, fade)
            left, right = fade.span(fade.samples[-1][1])
            top, bottom = fade.span(fade.samples[-1][2])
            checks.equal((right - left + 1, bottom - top + 1), (WINDOW_SIZE, WINDOW_SIZE),
                         "the window's size on the screen")
            check_collapse(checks, display, game.process, (left, top), background, WAIT_TIMEOUT)
        checks.equal(game.stderr(), "", "standard error output")


def unseen(args, checks):
    """Fades in on a workspace out of sight, where sway shows none of its frames, and is opaque
    once shown; collapses while the output is off, so that no frame of it shows, and ends with
    0."""
    with Display(args) as display, Sway(args, display) as sway:
        background = drawn_background(display)
        checks.expect(sway.message(f"for_window [title=\"^{TITLE}$\"] move to workspace 9")
                      is not None, "sway is told to open the game out of sight")
        with SwayGame(sway, args.binary) as game:
            eventually(lambda: game.alive() and sway.windows(TITLE), "the game window")
            checks.expect(sway.message("workspace", "9") is not None, "workspace 9 is shown")

            def place():
                """The window's left and top, and the colour of its margin."""
                row, column = cross(display.x, display, args.height // 2, args.width // 2)
                left = (span(row, background) or (0,))[0]
                top = (span(column, background) or (0,))[0]
                return left, top, row.pixel(left + 4, 0)

            checks.eventually(lambda: game.alive() and place()[2], BACKDROP,
                              "the window's margin once shown")
            left, top, _ = place()
            checks.expect(sway.message("output", "*", "dpms", "off") is not None,
                          "the output is turned off")
            right_release_over_tile(display, (left, top))
            check_end(checks, game, "a right release over a tile, the output off")


def body(args, checks):
    if args.backend == "headless":
        closed(args, checks)
    else:
        (unseen if args.unseen else collapsed)(args, checks)


def add_arguments(parser):
    parser.add_argument("--backend", choices=["headless", "x11"], default="headless")
    parser.add_argument("--unseen", action="store_true",
                        help="fade in and collapse where sway shows no frame (x11 backend)")


if __name__ == "__main__":
    run_checks("sway", body, add_arguments)
