#!/usr/bin/env python3
"""End-to-end test of playing with the keyboard and dragging the window: every move key slides
the tiles on the screen, on release and once however long it is held; other keys and modifiers
change nothing; a left drag moves the window and leaves the board as it was."""

import time

from harness import Display, Failure, Game, run_checks, wait_until
from tiles import TILE_STARTS, BoardWatcher, explain_move, show, slide

ARROWS = {"left": "Left", "up": "Up", "right": "Right", "down": "Down"}
# xdotool key sequences and the move each makes.
MOVE_KEYS = [
    (["Left"], "left"), (["Up"], "up"), (["Right"], "right"), (["Down"], "down"),
    (["a"], "left"), (["w"], "up"), (["d"], "right"), (["s"], "down"),
    (["shift+w"], "up"), (["ctrl+s"], "down"), (["shift+a"], "left"), (["ctrl+w"], "up"),
    (["Caps_Lock", "d", "Caps_Lock"], "right"),
]
IGNORED_KEYS = ["space", "Return", "Escape", "5", "F5", "Tab", "q", "Home", "shift", "ctrl"]
# Where a drag starts, in window coordinates, and how far it goes.
DRAGS = [
    ("a tile", (TILE_STARTS[2] + 64, TILE_STARTS[2] + 64), (-200, 60)),
    ("the backdrop", (10, 400), (150, -40)),
    ("the gap between two tiles", (TILE_STARTS[1] - 5, TILE_STARTS[3] + 30), (-30, 50)),
]


class Player:
    """Presses keys and checks each move against the board read before it."""

    def __init__(self, checks, display, game):
        self.checks, self.display, self.game = checks, display, game
        self.watcher = BoardWatcher(display, game)
        self.board = self.watcher.read("opened")
        self.moves = 0

    def expect_move(self, before, direction, what):
        self.moves += 1
        after = self.watcher.read_changed(
            before, f"move{self.moves}-{direction}",
            expected=lambda board: explain_move(before, board, direction) is None)
        problem = explain_move(before, after, direction)
        self.checks.expect(problem is None, f"{what} moves {direction}",
                           f"{show(before)}\n->\n{show(after)}\n{problem}")
        self.board = after

    def make_room(self, direction):
        """Moves first in another direction when a move in this one would change nothing, so
        that each key under test has a visible effect."""
        while slide(self.board, direction) == self.board:
            other = next((d for d in ARROWS if slide(self.board, d) != self.board), None)
            if other is None:
                raise Failure(f"no move changes the board:\n{show(self.board)}")
            self.game.key(ARROWS[other])
            self.expect_move(self.board, other, ARROWS[other])

    def press(self, keys, direction):
        self.make_room(direction)
        self.game.key(*keys)
        self.expect_move(self.board, direction, " ".join(keys))


def check_keys(checks, display, game, player):
    for keys, direction in MOVE_KEYS:
        player.press(keys, direction)

    # Held with auto-repeat: nothing while down, one move at the release.
    player.make_room("down")
    before = player.board
    display.xdotool("keydown", "Down")
    try:
        time.sleep(1.0)
        held = player.watcher.read("held-down")
    finally:
        display.xdotool("keyup", "Down")
    checks.expect(held == before, "holding Down for a second moves nothing yet", show(held))
    player.expect_move(before, "down", "releasing Down after a second")

    # Other keys: nothing happens, and the next move key still makes exactly one move.
    before = player.board
    game.key(*IGNORED_KEYS)
    time.sleep(0.5)
    after = player.watcher.read("ignored-keys")
    checks.expect(after == before, f"{', '.join(IGNORED_KEYS)} change nothing", show(after))
    direction = next(d for d in ARROWS if slide(before, d) != before)
    game.key(ARROWS[direction])
    player.expect_move(before, direction, f"{ARROWS[direction]} after the ignored keys")


def check_drag(checks, display, game, player, name, start, distance):
    """A left drag from start (in window coordinates) by distance moves the window, keeping its
    size, and leaves the board."""
    (x, y), (dx, dy) = start, distance
    left, top, width, height = game.geometry()
    display.drag(left + x, top + y, dx, dy)
    display.wait_pointer_free()
    expected = (left + dx, top + dy, width, height)
    try:
        wait_until(lambda: game.geometry() == expected, "the window to follow the drag")
    except Failure:
        pass
    checks.equal(game.geometry(), expected,
                 f"window place and size after a left drag from {name} by ({dx}, {dy})")
    board = player.watcher.read(f"dragged-from-{name.split()[-1]}")
    checks.expect(board == player.board, f"dragging from {name} leaves the board",
                  f"{show(player.board)}\n->\n{show(board)}")


def check_drags(checks, display, game, player):
    for name, start, distance in DRAGS:
        check_drag(checks, display, game, player, name, start, distance)
    # The keyboard still reaches the game.
    player.press(["Left"], "left")


def body(args, checks):
    with Display(args.width, args.height, args.wm, args.artifacts) as display, \
            Game(display, args.binary) as game:
        game.find_window()
        game.focus()
        player = Player(checks, display, game)
        check_keys(checks, display, game, player)
        check_drags(checks, display, game, player)
        checks.equal(game.process.poll(), None, "the game is still running")
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("play", body)
