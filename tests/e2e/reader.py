"""The one board reader of the end-to-end tests: reads the game's 5 x 5 board off a picture by
the tiles' colours, and BoardReader waits on any screen source (the X screen, a window's own
pixels, a Wayland compositor's screenshots) for a readable board, a changed one or a settled
one. A source is anything with screenshot() giving an xclient.Image and keep(image, label)."""

import time

from constants import CAPTION, TILE_COLOURS, TILE_SIZE, TILE_STARTS, WAIT_TIMEOUT
from display import WindowPixels
from harness import Failure
from rules import show

# Points along a tile's top and bottom edge, where no caption is ever drawn.
EDGE_POINTS = [(dx, dy) for dy in (6, 121) for dx in (6, 64, 121)]
UNKNOWN = None


def tile_origin(origin, column, row, scale=1):
    """Position of the top-left pixel of the tile in column and row (both 0..4), on a window
    at origin drawn at the given scale (device pixels per window pixel)."""
    return origin[0] + TILE_STARTS[column] * scale, origin[1] + TILE_STARTS[row] * scale


def read_tile(image, origin, column, row, scale=1):
    """The value a tile shows by its background colour; UNKNOWN when fewer than two of its edge
    points are in the picture with a tile colour or when they disagree."""
    left, top = tile_origin(origin, column, row, scale)
    values, seen = set(), 0
    for dx, dy in EDGE_POINTS:
        x, y = left + dx * scale, top + dy * scale
        if image.inside(x, y):
            value = TILE_COLOURS.get(image.pixel(x, y))
            if value is not None:
                values.add(value)
                seen += 1
    return values.pop() if seen >= 2 and len(values) == 1 else UNKNOWN


def read_board(image, origin, scale=1):
    """The board as rows, top row first, each left to right; 0 for an empty cell."""
    return [[read_tile(image, origin, column, row, scale) for column in range(5)]
            for row in range(5)]


def readable(board):
    return board is not None and all(value is not UNKNOWN for row in board for value in row)


def caption_pixels(image, origin, column, row, scale=1):
    """How many pixels of a tile show the caption colour, or None when the tile is not wholly
    in the picture."""
    left, top = tile_origin(origin, column, row, scale)
    size = TILE_SIZE * scale
    if not (image.inside(left, top) and image.inside(left + size - 1, top + size - 1)):
        return None
    return sum(1 for y in range(top, top + size) for x in range(left, left + size)
               if image.pixel(x, y) == CAPTION)


class BoardReader:
    """Reads the board of one game window from a screen source. origin gives the window's
    top-left corner in the source's pixels: a pair, or a function returning it (None once the
    window is gone)."""

    def __init__(self, source, origin, scale=1, interval=0.05):
        self.source, self.scale, self.interval = source, scale, interval
        self.origin = origin if callable(origin) else (lambda: origin)
        self.last_image = None

    @classmethod
    def of(cls, game, scale=1, own_pixels=False):
        """The reader of a game on an X display: from the screen, or from its window's own
        pixels (which a compositor's shadows and fades do not touch)."""
        if own_pixels:
            return cls(WindowPixels(game.display, game.window), (0, 0), scale)
        return cls(game.display, lambda: (game.alive() and game.geometry() or (None,))[:2], scale)

    def look(self):
        """The board as the source shows it now, UNKNOWN where a tile cannot be read."""
        image = self.source.screenshot()
        origin = self.origin()
        if origin is None or origin[0] is None:
            raise Failure("the game window is gone")
        self.last_image = image
        return read_board(image, origin, self.scale)

    def keep(self, label):
        if label is not None and self.last_image is not None:
            self.source.keep(self.last_image, label)

    def read(self, label=None, timeout=WAIT_TIMEOUT):
        """The board, once every tile can be read."""
        deadline = time.monotonic() + timeout
        while True:
            board = self.look()
            if readable(board):
                self.keep(label)
                return board
            if time.monotonic() > deadline:
                self.keep("unreadable")
                raise Failure(f"unreadable tiles on the screen:\n{show(board)}")
            time.sleep(self.interval)

    def read_settled(self, label=None, timeout=WAIT_TIMEOUT):
        """The board once two looks in a row show the same readable board."""
        return self.read_changed(None, label, timeout)

    def read_changed(self, before, label=None, timeout=WAIT_TIMEOUT, expected=None):
        """Waits until the source shows a readable board other than before and holds it over
        two looks in a row, then returns it. With expected, a test of the board, waits on until
        the board held passes it: a compositor starved of the CPU may hold a partly updated
        frame for a while. At the timeout the last board held is returned all the same, for the
        caller to report; with none held it fails."""
        deadline = time.monotonic() + timeout
        previous = held = held_image = None
        while time.monotonic() < deadline:
            board = self.look()
            if readable(board) and board != before and board == previous:
                held, held_image = board, self.last_image
                if expected is None or expected(board):
                    self.keep(label)
                    return board
            previous = board if readable(board) else None
            time.sleep(self.interval)
        if held is not None:
            self.last_image = held_image
            self.keep(label)
            return held
        self.keep("unchanged" if before is not None else "unsettled")
        raise Failure(f"the board did not change from\n{show(before)}" if before is not None
                      else "the board did not settle on readable tiles")
