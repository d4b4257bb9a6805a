#!/usr/bin/env python3
"""End-to-end test of the game window as it opens and closes: fade-in, title, placement, frame,
always-on-top state, cut corners, colours, the opening tiles, and closing with exit code 0. With
--arguments the game is started with that command line (Qt's own options, say), which it ignores."""

from constants import BACKDROP, TITLE, WINDOW_SIZE, formula_place
from display import Display, Game
from harness import eventually, run_checks
from reader import BoardReader, read_board
from rules import is_opening, show
from window_checks import check_fade_in, check_shape_and_backdrop, check_tiles, record_opacity


def check_stays_above(checks, display, game, board):
    """Another program's window, made active over the game, stays beneath it."""
    left, top = game.geometry()[:2]
    other = display.x.control_window(max(left - 200, 5), top + 100, 400, 400, "other window",
                                     undecorated=False, above=False)
    try:
        eventually(lambda: display.x.viewable(other), "another program's window")
        display.xdotool("windowactivate", "--sync", other)
        display.xdotool("windowraise", other)
        x, y, width, height = display.geometry(other)

        # The game comes back above the other window and repaints what it covered.
        def game_shown():
            image = display.screenshot()
            return image if read_board(image, (left, top)) == board else None

        image = None
        try:
            image = eventually(game_shown, "the game to show above the active window")
        finally:
            image = image or display.screenshot()
            display.keep(image, "other-window-active")
        outside = [image.pixel(px, y + height // 2) for px in range(max(x, 0), left)]
        checks.expect(x < left < x + width and outside and BACKDROP not in outside,
                      "the other window is active and shown where it does not overlap the game",
                      f"its geometry {(x, y, width, height)}")
        overlapped = read_board(image, (left, top))
        checks.expect(overlapped == board, "the game stays above the active window",
                      show(overlapped))
    finally:
        display.x.destroy(other)


def body(args, checks):
    with Display(args) as display:
        size = (WINDOW_SIZE, WINDOW_SIZE)
        # Under a window manager, where it puts a window of the test's own like the game's.
        place = formula_place(args.width, args.height)
        expected = (display.control_place(place) if display.managed else place) + size
        with Game(display, args.binary, arguments=args.arguments.split()) as game:
            window = game.find_window(visible=False)
            check_fade_in(checks, record_opacity(display, window))
            checks.equal(game.find_window(visible=True), window,
                         "the window shown is the one created")

            checks.equal(display.x.text(window), TITLE, "window title")
            checks.equal(game.geometry(), expected, "window left, top, width, height")
            state = display.x.atom_names(window, "_NET_WM_STATE")
            checks.expect("_NET_WM_STATE_ABOVE" in state,
                          f"the window is kept above others ({state})")
            parent = display.x.tree(window)[0]
            checks.equal(parent != display.x.root, display.managed,
                         "the window is framed by a window manager")
            if parent != display.x.root:
                checks.equal(display.geometry(parent), expected, "geometry of the frame around it")
                checks.equal(display.x.cardinals(window, "_NET_FRAME_EXTENTS"), [0, 0, 0, 0],
                             "frame extents")

            board = BoardReader.of(game).read("opened")
            image = display.screenshot()
            check_shape_and_backdrop(checks, image, expected[:2])
            checks.expect(is_opening(board), "the game opens with two tiles of 2 or 4",
                          show(board))
            check_tiles(checks, image, expected[:2], board)
            if display.managed:
                check_stays_above(checks, display, game, board)

            display.request_close(window)
            checks.equal(game.wait_exit(), 0, "exit code after closing the window")
            checks.equal(display.geometry(window), None, "the window is gone after closing")
            checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("window", body, lambda parser: parser.add_argument("--arguments", default=""))
