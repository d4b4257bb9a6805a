#!/usr/bin/env python3
"""End-to-end test of playing with the keyboard and dragging the window: every move key slides
the tiles on the screen, on release and once however long it is held; other keys and modifiers
change nothing; a left drag moves the window and leaves the board as it was."""

from constants import ARROWS
from display import Display, Game
from harness import run_checks
from player import Player
from reader import BoardReader
from rules import moves_possible
from steps import DRAGS, check_drag, check_held_key

# xdotool key sequences and the move each makes.
MOVE_KEYS = [
    (["Left"], "left"), (["Up"], "up"), (["Right"], "right"), (["Down"], "down"),
    (["a"], "left"), (["w"], "up"), (["d"], "right"), (["s"], "down"),
    (["shift+w"], "up"), (["ctrl+s"], "down"), (["shift+a"], "left"), (["ctrl+w"], "up"),
    (["Caps_Lock", "d", "Caps_Lock"], "right"),
]
IGNORED_KEYS = ["space", "Return", "Escape", "5", "F5", "Tab", "q", "Home", "shift", "ctrl"]


def check_keys(checks, display, player):
    for keys, direction in MOVE_KEYS:
        player.press(keys, direction)

    check_held_key(checks, display, player, "Down", "down")

    # Other keys, then a move key as the fence: its move, made on the board from before the
    # other keys, shows that they changed nothing and that it makes exactly one move.
    direction = moves_possible(player.board)[0]
    player.move(IGNORED_KEYS + [ARROWS[direction]], direction,
                f"{', '.join(IGNORED_KEYS)} change nothing, and then {ARROWS[direction]}")


def body(args, checks):
    with Display(args) as display, Game(display, args.binary) as game:
        game.find_window()
        game.focus()
        player = Player(checks, game.key, BoardReader.of(game))
        check_keys(checks, display, player)
        for name, start, distance in DRAGS:
            check_drag(checks, display, game, player, name, start, distance)
        # The keyboard still reaches the game.
        player.press(["Left"], "left")
        checks.equal(game.process.poll(), None, "the game is still running")
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("play", body)
