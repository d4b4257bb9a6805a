"""Steps that several end-to-end tests take on an X display: a left drag of the game window
checked, random moves until the end-of-game prompt shows, and a watch on the game window's
sizes and size hints while it collapses (with the path of sizes the collapse takes)."""

import random
import time

from Xlib import X

from constants import ARROWS, WINDOW_SIZE
from harness import Failure
from rules import show
from xclient import XClient

MOVE_BUDGET = 4000
BATCH = 25
STEPS = list(range(WINDOW_SIZE - 4, 1, -4))


def check_drag(checks, display, game, player, name, start, distance):
    """A left drag from start (in window coordinates) by distance moves the window, keeping its
    size, and leaves the board."""
    (x, y), (dx, dy) = start, distance
    left, top, width, height = game.geometry()
    display.drag(left + x, top + y, dx, dy)
    display.wait_pointer_free()
    checks.eventually(game.geometry, (left + dx, top + dy, width, height),
                      f"window place and size after a left drag from {name} by ({dx}, {dy})")
    board = player.reader.read(f"dragged-from-{name.split()[-1]}")
    checks.expect(board == player.board, f"dragging from {name} leaves the board",
                  f"{show(player.board)}\n->\n{show(board)}")


def random_moves_until(send, prompted, wait):
    """Sends random arrow keys in batches (send takes key names) until prompted() is truthy,
    then waits for the prompt (wait(), failing with Failure when it does not come); returns the
    moves made. Keys that arrive while the prompt is open only move its button focus."""
    moves = 0
    while moves < MOVE_BUDGET and not prompted():
        send(*random.choices(list(ARROWS.values()), k=BATCH))
        moves += BATCH
    try:
        wait()
    except Failure:
        raise Failure(f"no end-of-game prompt after {moves} random moves") from None
    return moves


def play_until_prompt(game):
    """Random moves on an X display until the prompt shows; returns the moves made."""
    try:
        return random_moves_until(game.key, game.prompts, game.wait_prompt)
    except Failure:
        game.display.screenshot("no-prompt")
        raise


def expected_sizes(scale):
    """Every step of the collapse after the first size, in device pixels."""
    return ([(WINDOW_SIZE * scale, h * scale) for h in STEPS] +
            [(w * scale, 2 * scale) for w in STEPS])


def sizes_in_order(events):
    """The window sizes that configure events went through, each run of one size once."""
    sizes = []
    for _, _, _, width, height in events:
        if not sizes or sizes[-1] != (width, height):
            sizes.append((width, height))
    return sizes


class CollapseWatch:
    """Listens, on a connection of its own, to a window's size and place (configure events:
    synthetic, x, y, width, height) and to the writes of its size hints, from the moment it is
    entered until the window is destroyed."""

    def __init__(self, display, window):
        self.number, self.window = display.number, window
        self.configures, self.hints_written, self.destroyed = [], 0, False

    def __enter__(self):
        self.x = XClient(self.number)
        self.hints = self.x.atom("WM_NORMAL_HINTS")
        self.x.select_events(self.window, X.StructureNotifyMask | X.PropertyChangeMask)
        return self

    def __exit__(self, *exc):
        self.x.close()

    def take(self, timeout):
        for event in self.x.events(timeout):
            if event.type == X.ConfigureNotify:
                self.configures.append((event.send_event, event.x, event.y, event.width,
                                        event.height))
            elif event.type == X.PropertyNotify and event.atom == self.hints:
                self.hints_written += 1
            elif event.type == X.DestroyNotify:
                self.destroyed = True

    def wait_destroyed(self, timeout=15):
        """Takes in events until the window's end, which comes after every other event."""
        deadline = time.monotonic() + timeout
        while not self.destroyed:
            if time.monotonic() > deadline:
                raise Failure("no event reported the window destroyed")
            self.take(0.1)
