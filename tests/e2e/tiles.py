"""Reads the game board off a screenshot and predicts what a move does to it."""

import time

from harness import WAIT_TIMEOUT, Failure

BACKDROP = (194, 184, 169)
CAPTION = (0, 136, 255)
TILE_COLOURS = {
    (204, 192, 178): 0,
    (238, 228, 218): 2,
    (236, 224, 200): 4,
    (242, 177, 121): 8,
    (245, 149, 99): 16,
    (245, 124, 95): 32,
    (246, 93, 59): 64,
    (237, 206, 113): 128,
    (237, 204, 97): 256,
    (237, 200, 80): 512,
    (237, 197, 63): 1024,
    (237, 194, 46): 2048,
}
TILE_STARTS = (26, 164, 302, 440, 578)
TILE_SIZE = 128
# Points along a tile's top and bottom edge, where no caption is ever drawn.
EDGE_POINTS = [(dx, dy) for dy in (6, 121) for dx in (6, 64, 121)]
UNKNOWN = None


def tile_origin(origin, column, row, scale=1):
    """Screen position of the top-left pixel of the tile in column and row (both 0..4), on a
    window drawn at the given scale (device pixels per window pixel)."""
    return origin[0] + TILE_STARTS[column] * scale, origin[1] + TILE_STARTS[row] * scale


def read_tile(image, origin, column, row, scale=1):
    """The value a tile shows by its background colour; UNKNOWN when fewer than two of its edge
    points are on the screen with a tile colour or when they disagree."""
    left, top = tile_origin(origin, column, row, scale)
    values = set()
    seen = 0
    for dx, dy in EDGE_POINTS:
        x, y = left + dx * scale, top + dy * scale
        if image.inside(x, y):
            value = TILE_COLOURS.get(image.pixel(x, y))
            if value is not None:
                values.add(value)
                seen += 1
    return values.pop() if seen >= 2 and len(values) == 1 else UNKNOWN


def read_board(image, origin, scale=1):
    """The 5 × 5 board as rows, top row first, each left to right; 0 for an empty cell."""
    return [[read_tile(image, origin, column, row, scale) for column in range(5)]
            for row in range(5)]


def caption_pixels(image, origin, column, row, scale=1):
    """How many pixels of a tile show the caption colour, or None when the tile is not wholly
    on the screen."""
    left, top = tile_origin(origin, column, row, scale)
    size = TILE_SIZE * scale
    if not (image.inside(left, top) and image.inside(left + size - 1, top + size - 1)):
        return None
    return sum(1 for y in range(top, top + size) for x in range(left, left + size)
               if image.pixel(x, y) == CAPTION)


def show(board):
    return "\n".join(" ".join(f"{'?' if v is None else v:>5}" for v in row) for row in board)


def tiles_of(board):
    return [value for row in board for value in row if value]


def merge_line(values):
    """Drops the gaps and merges equal neighbours pairwise, pairs forming from the line's start."""
    values = [value for value in values if value]
    merged = []
    while values:
        if len(values) > 1 and values[0] == values[1]:
            merged.append(values[0] * 2)
            values = values[2:]
        else:
            merged.append(values.pop(0))
    return merged


def slide(board, direction):
    """The board after a move, before the new tile. Lines are read top to bottom or left to
    right whatever the direction; Down and Right then pack the merged line at the far end."""
    result = [[0] * 5 for _ in range(5)]
    for line in range(5):
        if direction in ("left", "right"):
            values = merge_line(board[line])
        else:
            values = merge_line([board[row][line] for row in range(5)])
        if direction in ("right", "down"):
            values = [0] * (5 - len(values)) + values
        else:
            values = values + [0] * (5 - len(values))
        for position, value in enumerate(values):
            if direction in ("left", "right"):
                result[line][position] = value
            else:
                result[position][line] = value
    return result


def explain_move(before, after, direction):
    """None when after is what a move in direction makes of before, with one new 2 or 4 on an
    empty cell exactly when the move changed something; otherwise what is wrong."""
    expected = slide(before, direction)
    differences = [(row, column) for row in range(5) for column in range(5)
                   if after[row][column] != expected[row][column]]
    if expected == before:
        if not differences:
            return None
        return f"{direction} cannot change this board, yet it changed"
    if len(differences) == 1:
        row, column = differences[0]
        if expected[row][column] == 0 and after[row][column] in (2, 4):
            return None
    return f"{direction} should give\n{show(expected)}\nplus one new 2 or 4 on an empty cell"


PLAYING, LOST, WON = "Playing", "Lost", "Won"


def status(board):
    """What the game's status check says of a board. It scans column by column, each top to
    bottom, and decides at the first empty cell (Playing), 2048 tile (Won) or cell equal to the
    one below it (Playing); a 2048 tile behind an empty cell or such a pair counts for nothing
    yet. Only then does it look for equal neighbours in the rows (Playing), and else says Lost."""
    for column in range(5):
        for row in range(5):
            value = board[row][column]
            if value == 0:
                return PLAYING
            if value == 2048:
                return WON
            if row < 4 and board[row + 1][column] == value:
                return PLAYING
    for row in range(5):
        for column in range(4):
            if board[row][column] == board[row][column + 1]:
                return PLAYING
    return LOST


def is_lost(board):
    """Full, no 2048 and no equal neighbours in any row or column."""
    return status(board) == LOST


class BoardWatcher:
    """Reads the board of one game window from the screen."""

    def __init__(self, display, game, scale=1):
        self.display = display
        self.game = game
        self.scale = scale

    def origin(self):
        geometry = self.game.geometry()
        if geometry is None:
            raise Failure("the game window is gone")
        return geometry[:2]

    def read(self, label=None, timeout=WAIT_TIMEOUT):
        """The board on the screen, once every tile can be read."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.display.screenshot()
            board = read_board(image, self.origin(), self.scale)
            if all(value is not UNKNOWN for row in board for value in row):
                if label is not None:
                    self.display.keep(image, label)
                return board
            if time.monotonic() > deadline:
                self.display.keep(image, "unreadable")
                raise Failure(f"unreadable tiles on the screen:\n{show(board)}")
            time.sleep(0.05)

    def read_changed(self, before, label, timeout=WAIT_TIMEOUT, expected=None):
        """Waits until the screen shows a board other than before and holds it over two
        screenshots in a row, then returns it. With expected, a test of the board, waits on
        until the board held passes it: a compositor starved of the CPU may hold a partly
        updated frame for a while. At the timeout the last board held is returned all the same,
        for the caller to report."""
        deadline = time.monotonic() + timeout
        previous = held = held_image = None
        while time.monotonic() < deadline:
            image = self.display.screenshot()
            board = read_board(image, self.origin(), self.scale)
            readable = all(value is not UNKNOWN for row in board for value in row)
            if readable and board != before and board == previous:
                held, held_image = board, image
                if expected is None or expected(board):
                    self.display.keep(image, label)
                    return board
            previous = board if readable else None
            time.sleep(0.05)
        if held is not None:
            self.display.keep(held_image, label)
            return held
        raise Failure(f"the board did not change from\n{show(before)}")
