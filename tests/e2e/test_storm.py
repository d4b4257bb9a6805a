#!/usr/bin/env python3
"""End-to-end event storm against the game without a window manager: rounds of random key
releases (the eight move keys and others, with and without modifiers) and right-button releases
over the backdrop, each round followed by a left-button drag of the window. After every round
the game must still run, follow the drag, and show only tiles of the game's values, never fewer
than two and never a smaller sum (no key in the storm answers a prompt with Yes). A lost board is
answered both ways: No keeps it, Yes leaves exactly two tiles. At the end one right-button
release over a tile must end the game with exit code 0 and nothing on standard error."""

import random

from constants import ARROWS, LETTERS, TILE_SIZE, TILE_STARTS, WINDOW_SIZE, backdrop_spans
from display import Display, Game
from harness import Failure, eventually, run_checks
from reader import BoardReader
from rules import is_lost, is_opening, show, tiles_of

ROUNDS = 60
KEYS_PER_ROUND = 50
RIGHT_RELEASES_PER_ROUND = 4
MOVE_KEYS = list(ARROWS.values()) + list(LETTERS.values())
# No key here answers a prompt with Yes (Return, Enter, space, y) or moves its focus off Yes by
# Tab; Escape, which answers No, is in.
OTHER_KEYS = ["q", "e", "x", "z", "1", "7", "F2", "F5", "Home", "End", "Delete", "BackSpace",
              "Insert", "Prior", "Next", "Escape", "minus", "comma"]
MODIFIERS = ["", "", "shift+", "ctrl+", "alt+", "ctrl+shift+"]
# Backdrop: the margins and the gaps between tiles, in window coordinates, away from the rounded
# corners. The other coordinate stays off the middle of the window, where a prompt shows.
CORNER_CLEAR = 12
BACKDROP_LINES = [range(max(span.start, CORNER_CLEAR), min(span.stop, WINDOW_SIZE - CORNER_CLEAR))
                  for span in backdrop_spans()]
OUTER = list(range(CORNER_CLEAR, 200)) + list(range(530, WINDOW_SIZE - CORNER_CLEAR))
EDGE = 30  # the window is kept this far inside the screen
PROMPT_PATIENCE = 5


def random_key():
    key = random.choice(MOVE_KEYS) if random.random() < 0.7 else random.choice(OTHER_KEYS)
    return random.choice(MODIFIERS) + key


def backdrop_point():
    along = random.choice(random.choice(BACKDROP_LINES))
    across = random.choice(OUTER)
    return (along, across) if random.random() < 0.5 else (across, along)


def storm_round(display, origin):
    """One xdotool run: random key releases with right-button releases over the backdrop mixed
    in."""
    commands = ["key", "--delay", "1"]
    clicks_at = set(random.sample(range(KEYS_PER_ROUND), RIGHT_RELEASES_PER_ROUND))
    for index in range(KEYS_PER_ROUND):
        if index in clicks_at:
            x, y = backdrop_point()
            commands += ["mousemove", origin[0] + x, origin[1] + y, "click", 3, "key", "--delay",
                         "1"]
        commands.append(random_key())
    display.xdotool(*commands)


def drag(display, game, screen):
    """Drags the window by a random step that keeps it on the screen and returns its new place.
    The window must follow, once every earlier event has been handled: a prompt that the storm
    opened (it blocks the drag) is answered No (Escape) and the drag made again."""
    for _ in range(PROMPT_PATIENCE):
        if game.process.poll() is not None:
            raise Failure(f"the game ended during the storm with code {game.process.returncode}")
        origin = game.geometry()[:2]
        limits = [(EDGE, screen[axis] - WINDOW_SIZE - EDGE) for axis in (0, 1)]
        step = [random.randint(max(-40, low - origin[axis]), min(40, high - origin[axis]))
                for axis, (low, high) in enumerate(limits)]
        x, y = backdrop_point() if random.random() < 0.5 else (
            random.choice(TILE_STARTS) + TILE_SIZE // 2,
            random.choice(TILE_STARTS) + TILE_SIZE // 2)
        display.xdotool("mousemove", origin[0] + x, origin[1] + y, "mousedown", 1, "sleep",
                        "0.05", "mousemove_relative", "--", step[0], step[1], "sleep", "0.05",
                        "mouseup", 1)
        target = (origin[0] + step[0], origin[1] + step[1])
        outcome = eventually(
            lambda: "moved" if game.geometry()[:2] == target else game.prompts() and "prompt",
            f"the window to follow a drag to {target}")
        if outcome == "moved":
            return target
        game.key("Escape")
        game.wait_no_prompt()
    raise Failure(f"a prompt blocked {PROMPT_PATIENCE} drags in a row")


def answer_lost_board(checks, game, reader, lost, round_number):
    """A lost board asks again at every move key: No keeps the board, Yes starts a new game."""
    where = f"lost board in round {round_number}"
    for answer in ("Escape", "Return"):
        game.focus()
        game.key(random.choice(MOVE_KEYS))
        game.wait_prompt()
        game.key(answer)
        game.wait_no_prompt()
        board = reader.read_settled()
        if answer == "Escape":
            checks.expect(board == lost, f"No keeps the {where}", show(board))
        else:
            checks.expect(is_opening(board),
                          f"Yes on the {where} leaves exactly two tiles of 2 or 4", show(board))
            return board
    raise AssertionError("unreachable")


def body(args, checks):
    random.seed()
    screen = (args.width, args.height)
    with Display(args) as display, Game(display, args.binary) as game:
        game.find_window()
        reader = BoardReader.of(game)
        board = reader.read_settled("opened")
        origin = game.geometry()[:2]
        losses = 0
        for round_number in range(1, args.rounds + 1):
            game.focus()
            storm_round(display, origin)
            origin = drag(display, game, screen)
            before, board = board, reader.read_settled()
            values = tiles_of(board)
            checks.expect(len(values) >= 2 and sum(values) >= sum(tiles_of(before)),
                          f"after round {round_number}: at least two tiles, no smaller sum",
                          f"before:\n{show(before)}\nafter:\n{show(board)}")
            if is_lost(board):
                losses += 1
                display.keep(display.screenshot(), f"lost-{round_number}")
                board = answer_lost_board(checks, game, reader, board, round_number)
        print(f"{args.rounds} rounds, {args.rounds * KEYS_PER_ROUND} keys, "
              f"{args.rounds * RIGHT_RELEASES_PER_ROUND} right releases over the backdrop, "
              f"{args.rounds} drags, {losses} lost boards answered", flush=True)

        tile = TILE_STARTS[2] + TILE_SIZE // 2
        display.xdotool("mousemove", origin[0] + tile, origin[1] + tile, "click", 3)
        checks.equal(game.wait_exit(60), 0, "exit code after a right-button release over a tile")
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("storm", body, lambda parser: parser.add_argument(
        "--rounds", type=int, default=ROUNDS, help="rounds of keys, clicks and a drag"))
