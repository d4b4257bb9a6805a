#!/usr/bin/env python3
"""End-to-end test of the game beside D-Bus, as on a desktop: with no session bus (Qt may start
one itself through dbus-launch), with a session bus that dies while the game runs, and with
accessibility on over AT-SPI's bus. Each time the game opens, plays moves checked on the screen,
ends with code 0 when its window is closed and prints nothing."""

import contextlib

from display import Display, Game
from harness import eventually, run_checks
from player import Player
from reader import BoardReader
from services import AccessibilityBus, SessionBus

# Case: (session bus started by the test, AT-SPI's bus, bus killed after the first moves).
CASES = {
    "no_bus": (False, False, False),
    "bus_killed": (True, False, True),
    "accessibility": (True, True, False),
}
DIRECTIONS = ["left", "up", "right", "down"]


def body(args, checks):
    own_bus, accessibility, kill_bus = CASES[args.case]
    with contextlib.ExitStack() as stack:
        display = stack.enter_context(Display(args))
        env = {"DBUS_SESSION_BUS_ADDRESS": None}
        bus = a11y = None
        if own_bus:
            bus = stack.enter_context(SessionBus(args.artifacts, display.env))
            env["DBUS_SESSION_BUS_ADDRESS"] = bus.address
        if accessibility:
            a11y = stack.enter_context(AccessibilityBus(args.artifacts, display.env, bus))
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        game = stack.enter_context(Game(display, args.binary, env=env))
        game.find_window()
        if own_bus:
            eventually(lambda: game.alive() and game.process.pid in bus.client_pids(),
                       "the game to connect to the session bus", interval=0.1)
        if a11y:
            eventually(lambda: game.alive() and game.process.pid in bus.client_pids(a11y.address),
                       "the game to connect to AT-SPI's bus", interval=0.1)
        game.focus()
        player = Player(checks, game.key, BoardReader.of(game))
        player.play(DIRECTIONS, when="at first")
        if kill_bus:
            bus.kill()
            player.play(DIRECTIONS, when="after the bus died")
        display.request_close(game.window)
        checks.equal(game.wait_exit(), 0, "exit code after closing the window")
        checks.equal(game.output(), "", "the game's output")


def add_arguments(parser):
    parser.add_argument("--case", choices=sorted(CASES), required=True)


if __name__ == "__main__":
    run_checks("dbus", body, add_arguments)
