#!/usr/bin/env python3
"""End-to-end test of the game beside D-Bus, as on a desktop: with no session bus (Qt may start
one itself through dbus-launch), with a session bus that dies while the game runs, and with
accessibility on over AT-SPI's bus. Each time the game opens, plays moves checked on the screen,
ends with code 0 when its window is closed and prints nothing."""

import os
import re
import select
import signal
import subprocess

from harness import (SKIPPED, TOOLS, WAIT_TIMEOUT, Display, Failure, Game, run_checks,
                     stop_process, wait_until)
from tiles import BoardWatcher, explain_move, show, slide

AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ARROWS = {"left": "Left", "up": "Up", "right": "Right", "down": "Down"}
# Case: (session bus started by the test, further environment, bus killed after the first moves).
CASES = {
    "no_bus": (False, {"DBUS_SESSION_BUS_ADDRESS": None}, False),
    "bus_killed": (True, {}, True),
    "accessibility": (True, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}, False),
}


class SessionBus:
    """A private D-Bus session bus daemon, started and ended by the test."""

    def __init__(self, display):
        self.display = display
        self.process = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        runtime = os.path.join(self.display.home, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = dict(self.display.env, XDG_RUNTIME_DIR=runtime)
        log = open(os.path.join(self.display.artifacts, "dbus-daemon.log"), "w")
        try:
            self.process = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                 f"--print-address={write_end}"], pass_fds=(write_end,), env=env,
                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            os.close(write_end)
            log.close()
        # The daemon writes its address once it listens.
        with os.fdopen(read_end, "rb") as pipe:
            ready, _, _ = select.select([pipe], [], [], WAIT_TIMEOUT)
            line = pipe.readline().decode().strip() if ready else ""
        if not line:
            self.__exit__()
            raise Failure(f"dbus-daemon gave no address within {WAIT_TIMEOUT} s")
        self.address = line
        return self

    def __exit__(self, *exc):
        stop_process(self.process)

    def call(self, method, *arguments, address=None, destination="org.freedesktop.DBus",
             path="/org/freedesktop/DBus"):
        """The reply's text of a method call on this bus (or another one at address), by
        default to the bus itself; None when it failed."""
        result = subprocess.run(
            ["dbus-send", f"--bus={address or self.address}", "--print-reply",
             f"--dest={destination}", path, f"{destination}.{method}", *arguments],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=WAIT_TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def client_pids(self, address=None):
        """Process ids of the clients of this bus (or of the one at address)."""
        names = re.findall(r'string "(:[0-9.]+)"', self.call("ListNames", address=address) or "")
        replies = (self.call("GetConnectionUnixProcessID", f"string:{name}", address=address)
                   for name in names)
        return {int(re.search(r"uint32 (\d+)", reply).group(1)) for reply in replies if reply}

    def start_accessibility_bus(self):
        """Starts AT-SPI's bus, as a desktop session does, and returns its address."""
        reply = self.call("GetAddress", destination="org.a11y.Bus", path="/org/a11y/bus")
        found = re.search(r'string "([^"]+)"', reply or "")
        if not found:
            raise Failure(f"AT-SPI's bus launcher gave no address: {reply!r}")
        return found.group(1)


def play(checks, game, watcher, board, when):
    """Four moves, each checked on the screen."""
    for direction in ["left", "up", "right", "down"]:
        if slide(board, direction) == board:
            continue
        game.key(ARROWS[direction])
        after = watcher.read_changed(board, f"{direction}-{when}")
        problem = explain_move(board, after, direction)
        checks.expect(problem is None, f"{ARROWS[direction]} moves {direction} {when}",
                      f"{show(board)}\n->\n{show(after)}\n{problem}")
        board = after
    return board


def run_case(args, checks, display, bus):
    own_bus, env, kill_bus = CASES[args.case]
    if own_bus:
        env = dict(env, DBUS_SESSION_BUS_ADDRESS=bus.address)
    accessibility = None
    if "QT_LINUX_ACCESSIBILITY_ALWAYS_ON" in env:
        accessibility = bus.start_accessibility_bus()
    with Game(display, args.binary, env=env) as game:
        game.find_window()
        if own_bus:
            wait_until(lambda: game._alive() and game.process.pid in bus.client_pids(),
                       "the game to connect to the session bus", interval=0.1)
        if accessibility:
            wait_until(lambda: game._alive()
                       and game.process.pid in bus.client_pids(accessibility),
                       "the game to connect to AT-SPI's bus", interval=0.1)
        game.focus()
        watcher = BoardWatcher(display, game)
        board = play(checks, game, watcher, watcher.read("opened"), "at first")
        if kill_bus:
            bus.process.send_signal(signal.SIGKILL)
            bus.process.wait(WAIT_TIMEOUT)
            board = play(checks, game, watcher, board, "after the bus died")
        display.request_close(game.window)
        checks.equal(game.wait_exit(), 0, "exit code after closing the window")
        with open(game.stdout_path) as out:
            checks.equal(out.read() + game.stderr(), "", "the game's output")


def body(args, checks):
    if args.case == "accessibility" and not os.access(AT_SPI_LAUNCHER, os.X_OK):
        print(f"dbus: skipped, no AT-SPI bus launcher ({AT_SPI_LAUNCHER})", flush=True)
        raise SystemExit(SKIPPED)
    with Display(args.width, args.height, False, args.artifacts) as display:
        if CASES[args.case][0]:
            with SessionBus(display) as bus:
                run_case(args, checks, display, bus)
        else:
            run_case(args, checks, display, None)


def add_arguments(parser):
    parser.add_argument("--case", choices=sorted(CASES), required=True)


if __name__ == "__main__":
    run_checks("dbus", body, add_arguments, lambda args: TOOLS + ["dbus-daemon", "dbus-send"])
