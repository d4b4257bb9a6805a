"""The one move-and-check player of the end-to-end tests: sends keys through any key sender (a
function taking key names: xdotool on an X display, XTEST by key place, xdotool into a nested
compositor) and checks every move, read by a BoardReader, against the rules. The move on the
screen is the fence: once it shows, the game has handled every key sent before."""

from constants import ARROWS, WAIT_TIMEOUT
from harness import Failure
from rules import explain_move, moves_possible, show


class Player:
    """Plays one game window. board is the board last read; keys maps directions to the keys
    that make_room uses; keep keeps a picture of every move among the artifacts."""

    def __init__(self, checks, send, reader, keys=ARROWS, board=None, timeout=WAIT_TIMEOUT,
                 keep=True):
        self.checks, self.send, self.reader, self.keys = checks, send, reader, keys
        self.timeout, self.keep = timeout, keep
        self.board = board if board is not None else reader.read("opened", timeout)
        self.moves = 0

    def step(self, keys, direction, label=None):
        """Sends keys and returns the board once it shows the move in direction (or, at the
        timeout, the changed board held), and what is wrong with it (None for nothing)."""
        before = self.board
        if keys:
            self.send(*keys)
        self.moves += 1
        after = self.reader.read_changed(
            before, label or (f"move{self.moves}-{direction}" if self.keep else None),
            self.timeout,
            expected=lambda board: explain_move(before, board, direction) is None)
        self.board = after
        return after, explain_move(before, after, direction)

    def move(self, keys, direction, what=None, label=None):
        """A move by keys that must change the board, checked against the rules."""
        before = self.board
        after, problem = self.step(keys, direction, label)
        self.checks.expect(problem is None, f"{what or ' '.join(keys)} moves {direction}",
                           f"{show(before)}\n->\n{show(after)}\n{problem}")
        return after

    def make_room(self, direction):
        """Moves first in another direction while a move in this one would change nothing, so
        that each key under test has a visible effect."""
        while direction not in moves_possible(self.board):
            options = moves_possible(self.board)
            if not options:
                raise Failure(f"no move changes the board:\n{show(self.board)}")
            self.move([self.keys[options[0]]], options[0])

    def press(self, keys, direction, what=None):
        """Keys that should move in direction, after any move that makes room for it."""
        self.make_room(direction)
        return self.move(keys, direction, what)

    def play(self, directions, keysets=(ARROWS,), when=""):
        """Moves in each direction that changes the board, the keys taken from keysets in turn;
        returns how many were made."""
        made = 0
        for direction in directions:
            if direction in moves_possible(self.board):
                key = keysets[made % len(keysets)][direction]
                self.move([key], direction, f"{key}{' ' + when if when else ''}")
                made += 1
        return made
