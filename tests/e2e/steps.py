"""Steps that several end-to-end tests take on an X display: a left drag of the game window
checked, a move key held down, random moves until the end-of-game prompt shows, a stock message
box to compare the prompt with, a watch on the game window's sizes and size hints while it
collapses (with the path of sizes the collapse takes), and the right button checked: harmless
releases, then the collapse to the game's end."""

import random
import subprocess
import time

from Xlib import X

from constants import ARROWS, PROMPT_TITLE, TILE_STARTS, WINDOW_SIZE
from harness import Failure, eventually, stop_process
from rules import moves_possible, show
from xclient import XClient

# Where a drag starts, in window coordinates, and how far it goes.
DRAGS = [
    ("a tile", (TILE_STARTS[2] + 64, TILE_STARTS[2] + 64), (-200, 60)),
    ("the backdrop", (10, 400), (150, -40)),
    ("the gap between two tiles", (TILE_STARTS[1] - 5, TILE_STARTS[3] + 30), (-30, 50)),
]
# How long a move key is held down, auto-repeating.
HOLD_SECONDS = 1.0
# Right-button presses and releases that must leave the window alone, in window coordinates.
HARMLESS = [
    ("a click on the gap between two tiles", (TILE_STARTS[2] - 5, TILE_STARTS[2] + 60), None),
    ("a click on the margin", (8, 300), None),
    ("a press on a tile released over the backdrop",
     (TILE_STARTS[1] + 60, TILE_STARTS[1] + 60), (12, TILE_STARTS[1] + 60)),
]
# Where the right click that collapses the window falls, in window coordinates.
COLLAPSE_CLICK = (TILE_STARTS[4] + 70, TILE_STARTS[3] + 20)
# A gesture's moment between pressing, moving and releasing the button.
GESTURE_SECONDS = 0.1
MOVE_BUDGET = 4000
BATCH = 25
STEPS = list(range(WINDOW_SIZE - 4, 1, -4))


def check_drag(checks, display, game, player, name, start, distance, scale=1):
    """A left drag from start (in window coordinates, at scale device pixels each) by distance
    (in device pixels) moves the window, keeping its size, and leaves the board."""
    (x, y), (dx, dy) = start, distance
    left, top, width, height = game.geometry()
    display.drag(left + x * scale, top + y * scale, dx, dy)
    display.wait_pointer_free()
    checks.eventually(game.geometry, (left + dx, top + dy, width, height),
                      f"window place and size after a left drag from {name} by ({dx}, {dy})")
    board = player.reader.read(f"dragged-from-{name.split()[-1]}")
    checks.expect(board == player.board, f"dragging from {name} leaves the board",
                  f"{show(player.board)}\n->\n{show(board)}")


def check_held_key(checks, display, player, key, direction):
    """A move key held down with auto-repeat moves nothing while down, and once at its release."""
    player.make_room(direction)
    before = player.board
    display.xdotool("keydown", key)
    try:
        time.sleep(HOLD_SECONDS)
        held = player.reader.read(f"held-{direction}")
    finally:
        display.xdotool("keyup", key)
    checks.expect(held == before, f"holding {key} for a second moves nothing yet", show(held))
    player.move([], direction, f"releasing {key} after a second")


def random_moves_until(send, prompted, wait):
    """Sends random arrow keys in batches (send takes key names) until prompted() is truthy,
    then waits for the prompt (wait(), failing with Failure when it does not come); returns the
    moves made. Keys that arrive while the prompt is open only move its button focus."""
    moves = 0
    while moves < MOVE_BUDGET and not prompted():
        send(*random.choices(list(ARROWS.values()), k=BATCH))
        moves += BATCH
    try:
        wait()
    except Failure:
        raise Failure(f"no end-of-game prompt after {moves} random moves") from None
    return moves


def play_until_prompt(game):
    """Random moves on an X display until the prompt shows; returns the moves made."""
    try:
        return random_moves_until(game.key, game.prompts, game.wait_prompt)
    except Failure:
        game.display.screenshot("no-prompt")
        raise


def reference_prompt(display, program, text, label, env=None):
    """The pixels of a stock message box with the prompt's title, the text, the information icon
    and Yes and No, shown on the display by the prompt_reference program (in the language env
    asks for, as any Qt program with Qt's translation installed); shown while no other window of
    that title is."""
    process = subprocess.Popen([program, PROMPT_TITLE, text], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL,
                               env=dict(env or {}, DISPLAY=display.name,
                                        XDG_RUNTIME_DIR=display.runtime))
    try:
        window = eventually(lambda: display.x.windows(name=PROMPT_TITLE),
                            "the reference message box")[0]
        image = display.grab_still(window)
    finally:
        stop_process(process)
    display.keep(image, label)
    return image


def expected_sizes(scale):
    """Every step of the collapse after the first size, in device pixels."""
    return ([(WINDOW_SIZE * scale, h * scale) for h in STEPS] +
            [(w * scale, 2 * scale) for w in STEPS])


def sizes_in_order(events):
    """The window sizes that configure events went through, each run of one size once."""
    sizes = []
    for _, _, _, width, height in events:
        if not sizes or sizes[-1] != (width, height):
            sizes.append((width, height))
    return sizes


class CollapseWatch:
    """Listens, on a connection of its own, to a window's size and place (configure events:
    synthetic, x, y, width, height) and to the writes of its size hints, from the moment it is
    entered until the window is destroyed."""

    def __init__(self, display, window):
        self.number, self.window = display.number, window
        self.configures, self.hints_written, self.destroyed = [], 0, False

    def __enter__(self):
        self.x = XClient(self.number)
        self.hints = self.x.atom("WM_NORMAL_HINTS")
        self.x.select_events(self.window, X.StructureNotifyMask | X.PropertyChangeMask)
        return self

    def __exit__(self, *exc):
        self.x.close()

    def take(self, timeout):
        for event in self.x.events(timeout):
            if event.type == X.ConfigureNotify:
                self.configures.append((event.send_event, event.x, event.y, event.width,
                                        event.height))
            elif event.type == X.PropertyNotify and event.atom == self.hints:
                self.hints_written += 1
            elif event.type == X.DestroyNotify:
                self.destroyed = True

    def wait_destroyed(self, timeout=15):
        """Takes in events until the window's end, which comes after every other event."""
        deadline = time.monotonic() + timeout
        while not self.destroyed:
            if time.monotonic() > deadline:
                raise Failure("no event reported the window destroyed")
            self.take(0.1)


def at(origin, point, scale):
    """Screen position of a point given in window pixels."""
    return origin[0] + point[0] * scale, origin[1] + point[1] * scale


def right_button(display, origin, scale, press_at, release_at):
    display.xdotool("mousemove", *at(origin, press_at, scale), "mousedown", 3)
    try:
        if release_at is not None:
            time.sleep(GESTURE_SECONDS)
            display.xdotool("mousemove", *at(origin, release_at, scale))
        time.sleep(GESTURE_SECONDS)
    finally:
        display.xdotool("mouseup", 3)


def check_right_button(checks, display, game, player, scale=1):
    """Right-button releases over the backdrop leave the window and the board; one over a tile
    collapses the window to 2 x 2, height first, 4 pixels a step, its centre kept, and the game
    ends with 0. At scale, every size is that many device pixels per window pixel."""
    size = WINDOW_SIZE * scale
    origin = game.geometry()[:2]
    for name, press_at, release_at in HARMLESS:
        right_button(display, origin, scale, press_at, release_at)
    # A move key as the fence: once its move shows, the game has handled the clicks; the
    # move, made on the board from before them, shows that they left the board.
    direction = moves_possible(player.board)[0]
    player.press([player.keys[direction]],
                 direction, "a move key after the harmless right-button clicks (they left "
                 "the board)")
    for name, _, _ in HARMLESS:
        checks.equal(game.process.poll(), None, f"the game keeps running after {name}")
        checks.equal(game.geometry(), origin + (size, size),
                     f"the window keeps its place and size after {name}")

    # Every size and place the window goes through, from the click to its end.
    with CollapseWatch(display, game.window) as watch:
        display.xdotool("mousemove", *at(origin, COLLAPSE_CLICK, scale), "click", 3)
        checks.equal(game.wait_exit(), 0, "exit code after a right click on a tile")
        watch.wait_destroyed()
    checks.equal(display.geometry(game.window), None, "the window is gone")

    sizes = sizes_in_order(watch.configures)
    seen = f"sizes seen: {sizes}"
    checks.equal(sizes[-1] if sizes else None, (2 * scale, 2 * scale),
                 "the last size of the window")
    checks.expect(all(w1 >= w2 and h1 >= h2 for (w1, h1), (w2, h2) in zip(sizes, sizes[1:])),
                  "the window never grows back while it collapses", seen)
    checks.expect(all(h == 2 * scale for w, h in sizes if w < size),
                  "the width shrinks only once the height is down to 2", seen)
    # Without a window manager every write takes effect at once; with one, the game waits
    # for it to apply each: every step shows, whatever the scale.
    checks.expect(sizes == expected_sizes(scale), f"the window shrinks {4 * scale} pixels a "
                  f"step, height from {size} to {2 * scale}, then width from {size} to "
                  f"{2 * scale}", seen)
    # Without a window manager the window is a child of the root; with one, the manager's
    # synthetic events carry the place on the screen.
    placed = [event[1:3] for event in watch.configures if event[0] == display.managed]
    checks.equal(placed[-1] if placed else None, at(origin, (364, 364), scale),
                 "the last place of the collapsed window, its centre kept")
