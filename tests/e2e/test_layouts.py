#!/usr/bin/env python3
"""End-to-end test of the move letters on other keyboard layouts: US, then Russian, US and Russian
with the Russian group locked, French and Russian with the Russian group locked, French AZERTY and
German QWERTZ, set with setxkbmap on one X server while the game runs: the game keeps the keymap
it has read and must follow each switch at the next key. Keys are pressed by their place (X
keycode) through XTEST, as a player's keyboard sends them, and every move is checked on the
screen: on Russian the keys where a US keyboard has W, A, S and D move; on French and German the
keys labelled W, A, S and D do, and the keys in the US places of W and A or of Z and Y move
nothing."""

import time

from constants import ARROWS
from display import Display, Game
from harness import run_checks
from player import Player
from reader import BoardReader
from rules import moves_possible

# X keycodes (evdev code + 8) of key places, named after the US keyboard.
PLACE = {"Q": 24, "W": 25, "Y": 29, "A": 38, "S": 39, "D": 40, ";": 47, "Z": 52,
         "Shift": 50, "Left": 113, "Up": 111, "Right": 114, "Down": 116}
# A moment between key events, as fingers take.
KEY_SECONDS = 0.02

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
    """A player's keyboard on the display: keys pressed by their place through XTEST."""

    def __init__(self, x):
        self.x = x

    def press(self, *places):
        """Holds the keys down in turn, then lets them go in reverse order."""
        for place in places:
            self.x.fake_key(PLACE[place], True)
            time.sleep(KEY_SECONDS)
        for place in reversed(places):
            self.x.fake_key(PLACE[place], False)
            time.sleep(KEY_SECONDS)


def press_ignored(player, keyboard, places, layout):
    """Keys that move nothing, then an arrow key as the fence: its one move, made on the board
    from before them, shows that they moved nothing."""
    for place in places:
        keyboard.press(place)
    direction = moves_possible(player.board)[0]
    player.move([ARROWS[direction]], direction,
                f"{layout}: the keys at the US {', '.join(places)} move nothing; then "
                f"{ARROWS[direction]}")


def body(args, checks):
    with Display(args) as display, Game(display, args.binary) as game:
        keyboard = Keyboard(display.x)
        game.find_window()
        game.focus()
        player = Player(checks, keyboard.press, BoardReader.of(game))
        for name, setxkbmap, group, moves, ignored in LAYOUTS:
            display.tool("setxkbmap", *setxkbmap)
            if group is not None:
                display.x.lock_group(group)
            for places, direction in moves:
                player.press(places, direction, f"{name}: the key at the US {'+'.join(places)}")
            press_ignored(player, keyboard, ignored, name)
            if group is not None:
                checks.equal(display.x.group(), group, f"{name}: the group locked at the end")
        display.request_close(game.window)
        checks.equal(game.wait_exit(), 0, "exit code after closing the window")
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("layouts", body, tools=["setxkbmap"])
