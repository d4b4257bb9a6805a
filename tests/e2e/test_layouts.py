#!/usr/bin/env python3
"""End-to-end test of the move letters on other keyboard layouts: US, then Russian, US and Russian
with the Russian group locked, French and Russian with the Russian group locked, French AZERTY and
German QWERTZ, set with setxkbmap on one X server while the game runs: the game keeps the keymap
it has read and must follow each switch at the next key. Keys are pressed by their place (X
keycode) through XTEST, as a player's keyboard sends them, and every move is checked on the
screen: on Russian the keys where a US keyboard has W, A, S and D move; on French and German the
keys labelled W, A, S and D do, and the keys in the US places of W and A or of Z and Y move
nothing."""

import ctypes
import time

from harness import SKIPPED, Display, Failure, Game, run_checks
from tiles import BoardWatcher, explain_move, show, slide

# X keycodes (evdev code + 8) of key places, named after the US keyboard.
PLACE = {"Q": 24, "W": 25, "Y": 29, "A": 38, "S": 39, "D": 40, ";": 47, "Z": 52,
         "Shift": 50, "Left": 113, "Up": 111, "Right": 114, "Down": 116}
ARROWS = {"left": "Left", "up": "Up", "right": "Right", "down": "Down"}
XKB_USE_CORE_KBD = 0x100

# Name, setxkbmap arguments, group to lock, (key places, move) pairs, key places that move nothing.
LAYOUTS = [
    ("us", ["-layout", "us"], None,
     [(["W"], "up"), (["A"], "left"), (["S"], "down"), (["D"], "right")], ["Q", ";", "Z"]),
    ("ru", ["-layout", "ru"], None,
     [(["W"], "up"), (["A"], "left"), (["S"], "down"), (["D"], "right"), (["Shift", "W"], "up")],
     ["Q", ";", "Z"]),
    ("us,ru with the Russian group locked", ["-layout", "us,ru"], 1,
     [(["A"], "left"), (["W"], "up"), (["D"], "right"), (["S"], "down")], [";"]),
    # Read against the Russian keymap kept from before, the key at the US Z would give nothing
    # and the one at the US W would move up: only the keymap read anew knows the French letters.
    ("fr,ru with the Russian group locked", ["-layout", "fr,ru"], 1,
     [(["Z"], "up"), (["Q"], "left")], ["W", "A"]),
    ("fr", ["-layout", "fr"], None,
     [(["Z"], "up"), (["Q"], "left"), (["S"], "down"), (["D"], "right")], ["W", "A"]),
    ("de", ["-layout", "de"], None,
     [(["W"], "up"), (["A"], "left"), (["S"], "down"), (["D"], "right")], ["Y", "Z"]),
]


class Keyboard:
    """A player's keyboard on the display: keys pressed by place through XTEST and the layout
    group locked as a layout switcher does, through libX11 and libXtst."""

    def __init__(self, display_name):
        try:
            self.x11 = ctypes.CDLL("libX11.so.6")
            self.xtst = ctypes.CDLL("libXtst.so.6")
        except OSError as error:
            print(f"layouts: skipped, {error}", flush=True)
            raise SystemExit(SKIPPED) from None
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
        self.x11.XkbGetState.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.connection = self.x11.XOpenDisplay(display_name.encode())
        if not self.connection:
            raise Failure(f"cannot open {display_name}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.x11.XCloseDisplay(self.connection)

    def press(self, *places):
        """Holds the keys down in turn, then lets them go in reverse order."""
        for place in places:
            self.xtst.XTestFakeKeyEvent(self.connection, PLACE[place], 1, 0)
            self.x11.XSync(self.connection, 0)
            time.sleep(0.02)
        for place in reversed(places):
            self.xtst.XTestFakeKeyEvent(self.connection, PLACE[place], 0, 0)
            self.x11.XSync(self.connection, 0)
            time.sleep(0.02)

    def lock_group(self, group):
        self.x11.XkbLockGroup(self.connection, XKB_USE_CORE_KBD, group)
        self.x11.XSync(self.connection, 0)

    def group(self):
        """The effective group, the first field of XkbStateRec."""
        state = ctypes.create_string_buffer(32)
        self.x11.XkbGetState(self.connection, XKB_USE_CORE_KBD, state)
        return state.raw[0]


class Player:
    def __init__(self, checks, display, game, keyboard):
        self.checks, self.keyboard = checks, keyboard
        self.watcher = BoardWatcher(display, game)
        self.board = self.watcher.read("opened")
        self.moves = 0

    def expect_move(self, direction, what):
        self.moves += 1
        after = self.watcher.read_changed(self.board, f"move{self.moves}-{direction}")
        problem = explain_move(self.board, after, direction)
        self.checks.expect(problem is None, f"{what} moves {direction}",
                           f"{show(self.board)}\n->\n{show(after)}\n{problem}")
        self.board = after

    def press(self, places, direction, layout):
        # A move that would change nothing is preceded by one that does, by an arrow key.
        while slide(self.board, direction) == self.board:
            other = next((d for d in ARROWS if slide(self.board, d) != self.board), None)
            if other is None:
                raise Failure(f"no move changes the board:\n{show(self.board)}")
            self.keyboard.press(ARROWS[other])
            self.expect_move(other, ARROWS[other])
        self.keyboard.press(*places)
        self.expect_move(direction, f"{layout}: the key at the US {'+'.join(places)}")

    def press_ignored(self, places, layout):
        for place in places:
            self.keyboard.press(place)
        time.sleep(0.4)
        after = self.watcher.read(f"ignored-{self.moves}")
        self.checks.expect(after == self.board, f"{layout}: the keys at the US "
                           f"{', '.join(places)} move nothing", show(after))
        self.board = after


def body(args, checks):
    with Display(args.width, args.height, args.wm, args.artifacts) as display, \
            Game(display, args.binary) as game, Keyboard(display.name) as keyboard:
        game.find_window()
        game.focus()
        player = Player(checks, display, game, keyboard)
        for name, setxkbmap, group, moves, ignored in LAYOUTS:
            display.tool("setxkbmap", *setxkbmap)
            if group is not None:
                keyboard.lock_group(group)
            for places, direction in moves:
                player.press(places, direction, name)
            player.press_ignored(ignored, name)
            if group is not None:
                checks.equal(keyboard.group(), group, f"{name}: the group locked at the end")
        display.request_close(game.window)
        checks.equal(game.wait_exit(), 0, "exit code after closing the window")
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("layouts", body)
