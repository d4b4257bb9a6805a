#!/usr/bin/env python3
"""End-to-end test of the game under a window manager that players run (i3, xfwm4 with its
compositor, mutter, openbox replaced while the game runs), on a 1920 x 1080 and an 800 x 600
screen: the window keeps its one size, 730 x 730, in the size hints too, which ask for the place
of the placement formula; the manager puts it where it puts a control window of the test's own
that asks the same (undecorated, the same fixed size); its four corners are cut; moves show; a
left drag moves it; on the large screen a lost game's prompt is answered No, then Yes; and a
right click on a tile collapses it towards 2 x 2 and ends the game with 0. Under a compositor
the board is read once the fade has ended, and from the window's own pixels where a prompt's
shadow may cover it."""

import contextlib

from constants import BACKDROP, CUT_CORNER, LAST, TILE_STARTS, WINDOW_SIZE, formula_place
from display import WINDOW_MANAGERS, Display, Game, WindowManager
from harness import eventually, run_checks
from player import Player
from reader import BoardReader
from rules import is_lost, is_opening, show
from steps import CollapseWatch, check_drag, expected_sizes, play_until_prompt, sizes_in_order

# Screen sizes, whether the run there plays a game to its lost prompt, and how far the left drag
# goes (on the small screen sideways only, so that the bottom row stays on the screen).
SCREENS = [((1920, 1080), True, (-30, 40)), ((800, 600), False, (20, 0))]
MOVES = [(["Left"], "left"), (["w"], "up"), (["Right"], "right"), (["s"], "down")]
DRAG_FROM = (TILE_STARTS[2] + 64, TILE_STARTS[1] + 64)


def check_placed(checks, display, game, screen, control):
    """The window's size and size hints, and its place: the control window's."""
    expected = formula_place(*screen)
    size = (WINDOW_SIZE, WINDOW_SIZE)
    hints = display.x.size_hints(game.window)
    checks.equal(hints["minimum size"], size, "minimum size in the size hints")
    checks.equal(hints["maximum size"], size, "maximum size in the size hints")
    checks.equal(hints["location"], expected, "place in the size hints")
    checks.eventually(lambda: game.geometry(), control + size,
                      f"window place and size, where {display.manager_name} put a control "
                      f"window asking for {expected} (the formula's place)")
    return game.geometry()[:2]


def check_corners(checks, image, origin, composited):
    """Five pixels at each corner are cut away (showing what lies beneath: the root window, or
    under a compositor the root blended with the window's shadow) and the edge beside them is
    backdrop."""
    beneath = None
    if not composited:
        outside = next((x, y) for x in (0, image.width - 1) for y in (0, image.height - 1)
                       if not (0 <= x - origin[0] <= LAST and 0 <= y - origin[1] <= LAST))
        beneath = image.pixel(*outside)
    wrong = {}
    for left in (True, False):
        for top in (True, False):
            for dx, dy in CUT_CORNER + [(3, 0), (0, 3), (1, 1)]:
                x = origin[0] + (dx if left else LAST - dx)
                y = origin[1] + (dy if top else LAST - dy)
                if not image.inside(x, y):
                    continue
                pixel = image.pixel(x, y)
                cut = (dx, dy) in CUT_CORNER
                right = (pixel == beneath if beneath else pixel != BACKDROP) if cut \
                    else pixel == BACKDROP
                if not right:
                    wrong[(x - origin[0], y - origin[1])] = pixel
    checks.expect(not wrong, "the window's corners are cut, the edge beside them is backdrop",
                  f"wrong pixels: {wrong}")


def check_lost(checks, game, reader):
    """Plays to a lost board; its prompt answered No keeps the board and asks again at the next
    move key; Yes starts a new game. Returns the new game's board: a compositor starved of the
    CPU may still show the lost board on the screen."""
    moves = play_until_prompt(game)
    print(f"the prompt showed within {moves} random moves", flush=True)
    game.wait_prompt()
    lost = reader.read("lost")
    checks.expect(is_lost(lost), "the prompt shows on a lost board", show(lost))
    game.key("n")
    game.wait_no_prompt()
    board = reader.read("answered-no")
    checks.expect(board == lost, "answering No keeps the board", show(board))
    game.focus()
    game.key("Up")
    game.wait_prompt()
    checks.expect(True, "the next move key on the lost board asks again")
    game.key("y")
    game.wait_no_prompt()
    fresh = reader.read_changed(lost, "answered-yes")
    checks.expect(is_opening(fresh),
                  "answering Yes starts a new game with two tiles of 2 or 4", show(fresh))
    return fresh


def replace_manager(checks, stack, display, game, origin):
    """Another instance of the window manager replaces the running one: the game runs on with
    its size and place, and still plays."""
    stack.enter_context(WindowManager(display, display.manager_name, replace=True))

    def activated():
        display.tool("xdotool", "windowactivate", game.window, check=False)
        return display.x.active_window() == game.window

    eventually(activated, "the new window manager to take the game window as active",
               interval=0.2)
    checks.equal(game.process.poll(), None, "the game runs on after the window manager is "
                 "replaced")
    checks.eventually(game.geometry, origin + (WINDOW_SIZE, WINDOW_SIZE),
                      "window place and size under the replacement window manager")


def check_collapse(checks, display, game, origin):
    """A right click on a tile: the window shrinks towards 2 x 2, never growing back, and the
    game ends with 0. A window manager starved of the CPU may lag behind the steps and still show
    an earlier one when the game ends; the size hints, which the game writes itself, show that
    every step was written."""
    with CollapseWatch(display, game.window) as watch:
        tile = (TILE_STARTS[3] + 64, TILE_STARTS[0] + 64)
        display.xdotool("mousemove", origin[0] + tile[0], origin[1] + tile[1], "click", 3)
        checks.equal(game.wait_exit(30), 0, "exit code after the collapse")
        watch.wait_destroyed()
    sizes = sizes_in_order(watch.configures)
    seen = f"{len(sizes)} sizes seen, the last ones {sizes[-5:]}"
    path = [(WINDOW_SIZE, WINDOW_SIZE)] + expected_sizes(1)
    checks.expect(watch.hints_written >= len(path) - 1,
                  "the size hints are written at every step of the collapse", seen)
    last = sizes[-1] if sizes else None
    checks.expect(last in path, "the last size shown is on the collapse's path", seen)
    if last != (2, 2):
        print(f"the window manager still showed {last} when the game ended", flush=True)
    checks.expect(all(w1 >= w2 and h1 >= h2 for (w1, h1), (w2, h2) in zip(sizes, sizes[1:])),
                  "the window never grows back while it collapses", f"sizes: {sizes}")
    print(seen, flush=True)
    checks.equal(game.stderr(), "", "standard error output")


def run_screen(checks, args, screen, plays_to_lost, drag):
    composited = WINDOW_MANAGERS[args.manager].composites
    with contextlib.ExitStack() as stack:
        display = stack.enter_context(Display(args, screen, args.manager))
        print(f"--- {args.manager} on {screen[0]}x{screen[1]}", flush=True)
        control = display.control_place(formula_place(*screen))
        game = stack.enter_context(Game(display, args.binary))
        game.find_window()
        origin = check_placed(checks, display, game, screen, control)
        game.focus()
        player = Player(checks, game.key, BoardReader.of(game))  # reads once the board is opaque
        check_corners(checks, display.screenshot(f"{screen[0]}x{screen[1]}-opened"), origin,
                      composited)
        for keys, direction in MOVES:
            player.press(keys, direction)
        check_drag(checks, display, game, player, "a tile", DRAG_FROM, drag)
        origin = game.geometry()[:2]
        player.board = player.reader.read("before-last-move")
        if plays_to_lost:
            player.reader = BoardReader.of(game, own_pixels=composited)
            player.board = check_lost(checks, game, player.reader)
        if args.replace:
            replace_manager(checks, stack, display, game, origin)
        game.focus()
        player.press(["Left"], "left")
        check_collapse(checks, display, game, origin)


def body(args, checks):
    for screen, plays_to_lost, drag in SCREENS:
        run_screen(checks, args, screen, plays_to_lost, drag)


def add_arguments(parser):
    parser.add_argument("--manager", choices=sorted(WINDOW_MANAGERS), required=True)
    parser.add_argument("--replace", action="store_true",
                        help="replace the window manager with another instance mid-game")


if __name__ == "__main__":
    run_checks(lambda args: f"window manager {args.manager}", body, add_arguments)
