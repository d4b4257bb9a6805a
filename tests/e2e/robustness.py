"""Helpers of the robustness runs (endings during the fade-in, the event storm, the X server going
away, the memory check): a close request that is ready to send at a chosen moment, a board read
that waits for the screen to settle, and options of a run taken off the command line before the
harness reads it."""

import struct
import sys
import time

from harness import WAIT_TIMEOUT, Failure, XClient
from tiles import UNKNOWN, read_board, show


class DeleteWindowRequest:
    """The WM_DELETE_WINDOW client message a window manager sends when the user closes a window,
    prepared on an open connection so that sending it costs one request."""

    def __init__(self, display):
        self.client = XClient(display.number)
        self.protocols = self.client.atom("WM_PROTOCOLS")
        self.delete_window = self.client.atom("WM_DELETE_WINDOW")

    def send(self, window):
        event = struct.pack("<BBHII5I", 33, 32, 0, window, self.protocols, self.delete_window,
                            0, 0, 0, 0)
        self.client._request(25, 0, struct.pack("<II", window, 0) + event)  # SendEvent
        self.client.sync()

    def close(self):
        self.client.__exit__()


def read_settled(display, watcher, label=None, timeout=WAIT_TIMEOUT):
    """The board once two screenshots in a row show the same, fully readable board: every tile
    then shows one of the game's values. Fails after timeout, keeping the last screenshot."""
    deadline = time.monotonic() + timeout
    previous = None
    while True:
        image = display.screenshot()
        board = read_board(image, watcher.origin())
        readable = all(value is not UNKNOWN for row in board for value in row)
        if readable and board == previous:
            if label is not None:
                display.keep(image, label)
            return board
        if time.monotonic() > deadline:
            display.keep(image, "unsettled")
            raise Failure(f"the board did not settle on readable tiles:\n{show(board)}")
        previous = board if readable else None
        time.sleep(0.05)


def take_option(name, choices):
    """Removes `name VALUE` from the command line, which the harness parses after, and returns
    the value; it must be one of choices."""
    if name not in sys.argv[:-1]:
        raise SystemExit(f"{sys.argv[0]}: {name} {'|'.join(choices)} is required")
    at = sys.argv.index(name)
    value = sys.argv[at + 1]
    del sys.argv[at:at + 2]
    if value not in choices:
        raise SystemExit(f"{sys.argv[0]}: {name} takes one of {', '.join(choices)}")
    return value
