#!/usr/bin/env python3
"""End-to-end test of the right mouse button: released over the backdrop it does nothing;
released over a tile it collapses the window to 2 x 2 pixels, height first, and the game ends
with exit code 0. With --scale, under Qt scaling by that factor, every size is that many device
pixels per window pixel, and each step shows under a window manager too."""

from display import Display, Game
from harness import run_checks
from player import Player
from reader import BoardReader
from steps import check_right_button


def body(args, checks):
    scale = args.scale
    env = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}
    with Display(args) as display, Game(display, args.binary, env=env) as game:
        game.find_window()
        game.focus()
        player = Player(checks, game.key, BoardReader.of(game, scale))
        check_right_button(checks, display, game, player, scale)
        checks.equal(game.stderr(), "", "standard error output")


def add_arguments(parser):
    parser.add_argument("--scale", type=int, default=1,
                        help="Qt's scale factor (QT_SCALE_FACTOR), device pixels per window pixel")


if __name__ == "__main__":
    run_checks("collapse", body, add_arguments)
