"""The game's rules as the end-to-end tests check them on the screen: what a move makes of a
board, whether a board is Playing, Won or Lost, and how boards print in a failure's message."""

PLAYING, LOST, WON = "Playing", "Lost", "Won"


def show(board):
    return "\n".join(" ".join(f"{'?' if v is None else v:>5}" for v in row) for row in board)


def tiles_of(board):
    return [value for row in board for value in row if value]


def is_opening(board):
    """Two tiles of 2 or 4, as a new game opens."""
    tiles = tiles_of(board)
    return len(tiles) == 2 and set(tiles) <= {2, 4}


def merge_marked(values):
    """Drops the gaps and merges equal neighbours pairwise, pairs forming from the line's start:
    (value, whether it is a sum) for each value left."""
    merged = []
    for value in (value for value in values if value):
        if merged and not merged[-1][1] and merged[-1][0] == value:
            merged[-1] = (value * 2, True)
        else:
            merged.append((value, False))
    return merged


def merge_line(values):
    """Drops the gaps and merges equal neighbours pairwise, pairs forming from the line's start."""
    return [value for value, _ in merge_marked(values)]


def slide_marked(board, direction):
    """The board after a move, before the new tile, each cell (value, whether the move made it
    a sum). Lines are read top to bottom or left to right whatever the direction; Down and Right
    then pack the merged line at the far end."""
    result = [[(0, False)] * 5 for _ in range(5)]
    for line in range(5):
        if direction in ("left", "right"):
            cells = merge_marked(board[line])
        else:
            cells = merge_marked([board[row][line] for row in range(5)])
        padding = [(0, False)] * (5 - len(cells))
        cells = padding + cells if direction in ("right", "down") else cells + padding
        for position, cell in enumerate(cells):
            if direction in ("left", "right"):
                result[line][position] = cell
            else:
                result[position][line] = cell
    return result


def slide(board, direction):
    """The board after a move, before the new tile."""
    return [[value for value, _ in row] for row in slide_marked(board, direction)]


def merges(board, direction):
    """(row, column, value) of each tile a move merges into, in board order."""
    return [(row, column, value) for row, cells in enumerate(slide_marked(board, direction))
            for column, (value, summed) in enumerate(cells) if summed]


def tiles_at(board):
    """(row, column, value) of every tile, in board order."""
    return [(row, column, board[row][column])
            for row in range(5) for column in range(5) if board[row][column]]


def moves_possible(board):
    """The directions in which a move changes the board."""
    return [d for d in ("left", "up", "right", "down") if slide(board, d) != board]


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
