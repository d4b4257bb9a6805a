#!/usr/bin/env python3
"""End-to-end test of the game window as it opens and closes: fade-in, title, placement, frame,
always-on-top state, cut corners, colours, the opening tiles, and closing with exit code 0. With
--arguments the game is started with that command line (Qt's own options, say), which it ignores."""

import time

from Xlib import X

from constants import (BACKDROP, CAPTION, CUT_CORNER, LAST, TILE_SIZE, TILE_STARTS, TITLE,
                       backdrop_spans,
                       WAIT_TIMEOUT, WINDOW_SIZE, formula_place)
from display import Display, Game
from harness import eventually, run_checks
from reader import BoardReader, caption_pixels, read_board, tile_origin
from rules import is_opening, show
from xclient import XClient

OPAQUE = 0xFFFFFFFF
ALPHA_UNIT = OPAQUE // 255


def record_opacity(display, window, timeout=WAIT_TIMEOUT):
    """Every value of _NET_WM_WINDOW_OPACITY, read at each change of it, until the window is
    opaque."""
    values = []
    with XClient(display.number) as x:
        x.select_events(window, X.PropertyChangeMask)
        opacity = x.atom("_NET_WM_WINDOW_OPACITY")
        deadline = time.monotonic() + timeout
        while True:
            value = x.cardinals(window, "_NET_WM_WINDOW_OPACITY")
            if value:
                values.append(value[0])
            if (values and values[-1] == OPAQUE) or time.monotonic() > deadline:
                break
            # The next change of the opacity, passing over other properties' changes.
            while not any(event.type == X.PropertyNotify and event.atom == opacity
                          for event in x.events(max(0.0, deadline - time.monotonic()))):
                if time.monotonic() > deadline:
                    break
    return values


def check_fade_in(checks, reported):
    values = [v for i, v in enumerate(reported) if i == 0 or v != reported[i - 1]]
    checks.expect(bool(values), "the window's opacity is set while it fades in")
    if not values:
        return
    steps = values[:-1]
    seen = "opacities seen (of 255): " + ", ".join(f"{value / ALPHA_UNIT:g}" for value in values)
    print(seen, flush=True)
    checks.expect(values[0] <= 127 * ALPHA_UNIT, "the fade starts nearly transparent")
    checks.expect(all(a < b for a, b in zip(values, values[1:])), "the opacity only rises", seen)
    checks.expect(all(v % ALPHA_UNIT == 0 and (v // ALPHA_UNIT) % 5 == 2 for v in steps),
                  "every step before the last is 2 + 5k out of 255")
    checks.expect(len(steps) >= 3, f"the fade passes through several steps ({len(steps)} seen)")
    checks.equal(values[-1], OPAQUE, "opacity at the end of the fade")


def screen_point(origin, x, y):
    return origin[0] + x, origin[1] + y


def check_shape_and_backdrop(checks, image, origin):
    """The window's edge shows the backdrop except five pixels at each corner, where the root
    window shows through; the gaps between the tiles show the backdrop too."""
    outside = next((x, y) for x in (0, image.width - 1) for y in (0, image.height - 1)
                   if not (0 <= x - origin[0] <= LAST and 0 <= y - origin[1] <= LAST))
    root = image.pixel(*outside)
    checks.expect(root != BACKDROP, f"the root window's colour {root} differs from the backdrop")
    cut = {(dx if left else LAST - dx, dy if top else LAST - dy)
           for left in (True, False) for top in (True, False) for dx, dy in CUT_CORNER}
    edge = {(x, y) for i in range(WINDOW_SIZE) for x, y in ((i, 0), (i, LAST), (0, i), (LAST, i))}
    edge |= {(1, 1), (LAST - 1, 1), (1, LAST - 1), (LAST - 1, LAST - 1)}
    wrong = {}
    for x, y in sorted(edge):
        point = screen_point(origin, x, y)
        if image.inside(*point):
            expected = root if (x, y) in cut else BACKDROP
            if image.pixel(*point) != expected:
                wrong[(x, y)] = image.pixel(*point)
    visible_cut = [p for p in cut if image.inside(*screen_point(origin, *p))]
    checks.expect(not wrong, f"window edge: the {len(visible_cut)} corner pixels on the screen are "
                  "cut away, the rest of the edge is backdrop", f"wrong pixels: {wrong}")
    gaps = [span[len(span) // 2] for span in backdrop_spans()]
    middles = [start + TILE_SIZE // 2 for start in TILE_STARTS]
    points = [(g, m) for g in gaps for m in middles] + [(m, g) for g in gaps for m in middles]
    bad = [(x, y) for x, y in points if image.inside(*screen_point(origin, x, y))
           and image.pixel(*screen_point(origin, x, y)) != BACKDROP]
    checks.expect(not bad, f"margins and gaps between tiles show the backdrop {BACKDROP}",
                  f"not at {bad}")


def check_tiles(checks, image, origin, board):
    """Each tile covers exactly its 128 × 128 square, and only non-empty tiles carry a caption."""
    wrong_edges, wrong_captions = [], []
    for row in range(5):
        for column in range(5):
            left, top = tile_origin(origin, column, row)
            inner = [(left, top), (left + TILE_SIZE - 1, top + TILE_SIZE - 1)]
            outer = [(left - 1, top), (left, top - 1), (left + TILE_SIZE, top + TILE_SIZE - 1),
                     (left + TILE_SIZE - 1, top + TILE_SIZE)]
            inner_colours = {image.pixel(*p) for p in inner if image.inside(*p)}
            if any(image.pixel(*p) != BACKDROP for p in outer if image.inside(*p)) \
                    or BACKDROP in inner_colours:
                wrong_edges.append((column + 1, row + 1))
            caption = caption_pixels(image, origin, column, row)
            # An empty tile shows no pixel of the caption colour, whatever the font.
            if caption is not None and (caption > 0) != (board[row][column] != 0):
                wrong_captions.append(((column + 1, row + 1), board[row][column], caption))
    checks.expect(not wrong_edges, "every tile is a 128 x 128 square at 26 + 138 k",
                  f"wrong tiles (column, row): {wrong_edges}")
    checks.expect(not wrong_captions, f"captions in {CAPTION} on exactly the non-empty tiles",
                  f"wrong (tile, value, caption pixels): {wrong_captions}")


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
