#!/usr/bin/env python3
"""End-to-end test of the game under a window manager that players run (i3, xfwm4 with its
compositor, mutter, openbox replaced while the game runs), on a 1920 x 1080 and an 800 x 600
screen: the window keeps its one size, 730 x 730, in the size hints too, and floats where the
placement formula puts it (a manager that keeps the window's top on the screen may move it down,
if the hints still hold the formula's place); its four corners are cut; moves show; a left drag
moves it; on the large screen a lost game's prompt is answered No, then Yes; and a right click on
a tile collapses it towards 2 x 2 and ends the game with 0. Under a compositor the board is read
once the fade has ended, and from the window's own pixels where a prompt's shadow may cover it."""

import re
import subprocess

from harness import WINDOW_SIZE, Display, Failure, Game, run_checks, wait_until
from robustness import take_option
from test_collapse import CONFIGURE, expected_sizes, read, sizes_in_order, xev_listens
from test_lost import play_until_prompt
from test_play import Player, check_drag
from tiles import BACKDROP, TILE_STARTS, BoardWatcher, is_lost, show, tiles_of
from window_managers import WINDOW_MANAGERS, RunningWindowManager, WindowPixels

LAST = WINDOW_SIZE - 1
CUT_CORNER = [(0, 0), (1, 0), (2, 0), (0, 1), (0, 2)]
# Screen sizes, whether the run there plays a game to its lost prompt, and how far the left drag
# goes (on the small screen sideways only, so that the bottom row stays on the screen).
SCREENS = [("1920x1080", True, (-30, 40)), ("800x600", False, (20, 0))]
MOVES = [(["Left"], "left"), (["w"], "up"), (["Right"], "right"), (["s"], "down")]
DRAG_FROM = (TILE_STARTS[2] + 64, TILE_STARTS[1] + 64)


class OwnPixelsWatcher(BoardWatcher):
    """Reads the board from the window's own pixels, whose origin is the window's."""

    def origin(self):
        return (0, 0)


def formula_place(width, height):
    return int((width - WINDOW_SIZE) / 2), int((height - WINDOW_SIZE) / 4)


def size_hints(display, window):
    """The place and the minimum and maximum sizes in WM_NORMAL_HINTS, as xprop shows them."""
    text = display.tool("xprop", "-id", str(window), "WM_NORMAL_HINTS")

    def pair(what):
        found = re.search(rf"(?:user|program) specified {what}: (-?\d+)(?: by |, )(-?\d+)",
                          text)
        return tuple(int(value) for value in found.groups()) if found else None

    return {what: pair(what) for what in ("location", "minimum size", "maximum size")}


def check_placed(checks, display, game, manager, screen):
    """The window's size and place, and the size hints behind them."""
    width, height = screen
    expected = formula_place(width, height)
    size = (WINDOW_SIZE, WINDOW_SIZE)
    hints = size_hints(display, game.window)
    checks.equal(hints["minimum size"], size, "minimum size in the size hints")
    checks.equal(hints["maximum size"], size, "maximum size in the size hints")
    checks.equal(hints["location"], expected, "place in the size hints")
    # The formula's place, or where a manager that keeps the top on the screen moves it down;
    # each shifted by the manager's own offset.
    dx, dy = manager.offset
    accepted = {(expected[0] + dx, expected[1] + dy), (expected[0] + dx, max(expected[1], 0) + dy)}
    # A manager may place the window a moment after mapping it.
    try:
        wait_until(lambda: game.geometry()[:2] in accepted, "the window to settle at its place")
    except Failure:
        pass
    geometry = game.geometry()
    checks.equal(geometry[2:], size, "window width and height")
    checks.expect(geometry[:2] in accepted,
                  f"window place {geometry[:2]}: the formula's {expected}"
                  + (" or its top kept on the screen" if expected[1] < 0 else "")
                  + (f", shifted by {manager.name}'s {manager.offset}" if manager.offset != (0, 0)
                     else ""))
    return geometry[:2]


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


def check_lost(checks, display, game, composited):
    """Plays to a lost board; its prompt answered No keeps the board and asks again at the next
    move key; Yes starts a new game. Returns the watcher that read the new game, and its board:
    a compositor starved of the CPU may still show the lost board on the screen."""
    watcher = OwnPixelsWatcher(WindowPixels(display, game), game) if composited \
        else BoardWatcher(display, game)
    moves = play_until_prompt(display, game)
    print(f"the prompt showed within {moves} random moves", flush=True)
    game.wait_prompt()
    lost = watcher.read("lost")
    checks.expect(is_lost(lost), "the prompt shows on a lost board", show(lost))
    game.key("n")
    game.wait_no_prompt()
    board = watcher.read("answered-no")
    checks.expect(board == lost, "answering No keeps the board", show(board))
    game.focus()
    game.key("Up")
    game.wait_prompt()
    checks.expect(True, "the next move key on the lost board asks again")
    game.key("y")
    game.wait_no_prompt()
    fresh = watcher.read_changed(lost, "answered-yes")
    opening = tiles_of(fresh)
    checks.expect(len(opening) == 2 and set(opening) <= {2, 4},
                  "answering Yes starts a new game with two tiles of 2 or 4", show(fresh))
    return watcher, fresh


def replace_manager(checks, display, game, manager, origin):
    """Another instance of the window manager replaces the running one: the game runs on with
    its size and place, and still plays."""
    replacement = RunningWindowManager(display, manager, ["--replace"],
                                       f"{manager.name}-replacement")
    replacement.__enter__()

    def activated():
        display.tool("xdotool", "windowactivate", str(game.window), check=False)
        return display.active_window() == game.window

    wait_until(activated, "the new window manager to take the game window as active",
               interval=0.2)
    try:
        wait_until(lambda: game.geometry() == origin + (WINDOW_SIZE, WINDOW_SIZE),
                   "the window to keep its place and size under the new window manager")
    except Failure:
        pass
    checks.equal(game.process.poll(), None, "the game runs on after the window manager is "
                 "replaced")
    checks.equal(game.geometry(), origin + (WINDOW_SIZE, WINDOW_SIZE),
                 "window place and size under the replacement window manager")
    return replacement


def check_collapse(checks, display, game, origin):
    """A right click on a tile: the window shrinks towards 2 x 2, never growing back, and the
    game ends with 0. A window manager starved of the CPU may lag behind the steps and still show
    an earlier one when the game ends; the size hints, which the game writes itself, show that
    every step was written."""
    log_path = f"{display.artifacts}/xev-{display.width}x{display.height}.log"
    with open(log_path, "w") as log:
        xev = subprocess.Popen(["stdbuf", "-oL", "xev", "-id", str(game.window), "-event",
                                "structure", "-event", "property"], env=display.env,
                               stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    try:
        wait_until(lambda: xev_listens(display, game.window, log_path), "xev to listen",
                   interval=0.1)
        listening = len(read(log_path))
        tile = (TILE_STARTS[3] + 64, TILE_STARTS[0] + 64)
        display.xdotool("mousemove", origin[0] + tile[0], origin[1] + tile[1], "click", 3)
        checks.equal(game.wait_exit(30), 0, "exit code after the collapse")
        wait_until(lambda: "DestroyNotify" in read(log_path), "xev to report the window gone")
    finally:
        xev.terminate()
        xev.wait()
    log = read(log_path)
    sizes = sizes_in_order([(0, 0, 0, int(w), int(h))
                            for _, _, _, w, h in CONFIGURE.findall(log)])
    seen = f"{len(sizes)} sizes seen, the last ones {sizes[-5:]}"
    path = [(WINDOW_SIZE, WINDOW_SIZE)] + expected_sizes(1)
    checks.expect(log.count("WM_NORMAL_HINTS", listening) >= len(path) - 1,
                  "the size hints are written at every step of the collapse", seen)
    last = sizes[-1] if sizes else None
    checks.expect(last in path, "the last size shown is on the collapse's path", seen)
    if last != (2, 2):
        print(f"the window manager still showed {last} when the game ended", flush=True)
    checks.expect(all(w1 >= w2 and h1 >= h2 for (w1, h1), (w2, h2) in zip(sizes, sizes[1:])),
                  "the window never grows back while it collapses", f"sizes: {sizes}")
    print(seen, flush=True)
    checks.equal(game.stderr(), "", "standard error output")


def run_screen(checks, args, manager, size, plays_to_lost, drag):
    width, height = (int(part) for part in size.split("x"))
    with Display(width, height, False, args.artifacts) as display, \
            RunningWindowManager(display, manager), Game(display, args.binary) as game:
        print(f"--- {manager.name} on {size}", flush=True)
        game.find_window()
        origin = check_placed(checks, display, game, manager, (width, height))
        game.focus()
        player = Player(checks, display, game)  # reads the board once it is opaque
        check_corners(checks, display.screenshot(f"{size}-opened"), origin, manager.composites)
        for keys, direction in MOVES:
            player.press(keys, direction)
        check_drag(checks, display, game, player, "a tile", DRAG_FROM, drag)
        origin = game.geometry()[:2]
        player.board = player.watcher.read("before-last-move")
        if plays_to_lost:
            player.watcher, player.board = check_lost(checks, display, game, manager.composites)
        replacement = None
        if args.replace:
            replacement = replace_manager(checks, display, game, manager, origin)
        try:
            game.focus()
            player.press(["Left"], "left")
            check_collapse(checks, display, game, origin)
        finally:
            if replacement is not None:
                replacement.__exit__()


def body(args, checks):
    manager = WINDOW_MANAGERS[args.manager]
    for size, plays_to_lost, drag in SCREENS:
        run_screen(checks, args, manager, size, plays_to_lost, drag)


def add_arguments(parser):
    parser.add_argument("--replace", action="store_true",
                        help="replace the window manager with another instance mid-game")


def main():
    name = take_option("--manager", list(WINDOW_MANAGERS))

    def run(args, checks):
        args.manager = name
        body(args, checks)

    run_checks(f"window manager {name}", run, add_arguments,
               tools=lambda args: ["Xvfb", "xdotool", "xprop", "xwininfo", "xev", "import",
                                   "stdbuf"] + WINDOW_MANAGERS[name].tools())


if __name__ == "__main__":
    main()
