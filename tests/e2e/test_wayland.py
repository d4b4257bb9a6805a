#!/usr/bin/env python3
"""End-to-end test of the game on a Wayland compositor with no X server to reach: weston, either
headless (no input devices: the game can only be started, looked at and left running) or nested
in a private Xvfb (weston's window there takes xdotool's keys and mouse and passes them on, so the
game is played: it fades in, then moves, a left drag that moves the window, a right release over
a tile that collapses it around its centre and ends the game with code 0). The game gets only
WAYLAND_DISPLAY, must choose Wayland by itself and must print nothing. Windows are found in
weston's scene graph and looked at on weston's own screenshots; the fade and the collapse, too
quick for those, on the X screen that weston draws into."""

import glob
import os
import random
import re
import shutil
import subprocess
import tempfile
import time

from harness import (PROMPT_TITLE, TITLE, Display, Failure, GameProcess, Image, run_checks,
                     stop_process, wait_until)
from tiles import BACKDROP, TILE_STARTS, explain_move, is_lost, read_board, show, slide, tiles_of
from wayland_frames import Frames, check_collapse, check_fade

WINDOW_SIZE = 730
# weston's background, a colour the game never paints.
BACKGROUND = (0x20, 0x40, 0x60)
WESTON_INI = f"""[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff{BACKGROUND[0]:02x}{BACKGROUND[1]:02x}{BACKGROUND[2]:02x}
"""
VIEW = re.compile(r"View \d+ \(role xdg_toplevel, PID (\d+), [^\n]*top-level window '([^']*)'"
                  r"[^\n]*\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")
ARROWS = {"left": "Left", "up": "Up", "right": "Right", "down": "Down"}
LETTERS = {"left": "a", "up": "w", "right": "d", "down": "s"}
QUIET_SECONDS = 3
MOVE_BUDGET = 4000
# How long one click may take to bring the keyboard, and all clicks together.
CLICK_FOCUS_TIMEOUT = 5
FOCUS_TIMEOUT = 60
# How long the collapse may take before the game has ended: it bounds a failure only.
COLLAPSE_TIMEOUT = 120
PROTOCOL = re.compile(r"client (0x[0-9a-f]+) (rq|ev) (\w+@\d+)\.(\w+)\((.*)\)$", re.M)


class Weston:
    """weston on a private socket, headless or as a window of an X display."""

    def __init__(self, backend, width, height, artifacts, x_display=None):
        self.backend, self.width, self.height = backend, width, height
        self.artifacts, self.x_display = artifacts, x_display
        self.process = None
        self.shots = 0

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="ulvreth-wayland-")
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        config = os.path.join(self.home, "weston.ini")
        with open(config, "w") as out:
            out.write(WESTON_INI)
        self.socket = "ulvreth-test"
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        env = dict(self.env)
        if self.x_display is not None:
            env["DISPLAY"] = self.x_display.name
        try:
            with open(os.path.join(self.artifacts, "weston.log"), "w") as log:
                self.process = subprocess.Popen(
                    ["weston", f"--backend={self.backend}-backend.so", "--use-pixman",
                     f"--config={config}", f"--socket={self.socket}", "--debug",
                     f"--width={self.width}", f"--height={self.height}"],
                    env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
            # The screenshooter answers once the shell has drawn the screen.
            wait_until(lambda: self._alive() and self._try_screenshot(), "weston to start",
                       interval=0.1)
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        stop_process(self.process)
        shutil.rmtree(self.home, ignore_errors=True)

    def _alive(self):
        if self.process.poll() is not None:
            raise Failure(f"weston ended with code {self.process.returncode}")
        return True

    def client_env(self):
        return dict(self.env, WAYLAND_DISPLAY=self.socket)

    def _run(self, *argv):
        return subprocess.run(argv, env=self.client_env(), cwd=self.home,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=20)

    def _try_screenshot(self):
        for old in glob.glob(os.path.join(self.home, "wayland-screenshot-*.png")):
            os.remove(old)
        if self._run("weston-screenshooter").returncode != 0:
            return None
        files = glob.glob(os.path.join(self.home, "wayland-screenshot-*.png"))
        if not files:
            return None
        raw = subprocess.run(["convert", files[0], "-depth", "8", "rgb:-"],
                             capture_output=True, timeout=20).stdout
        if len(raw) != self.width * self.height * 3:
            return None
        return Image(self.width, self.height, raw)

    def screenshot(self, label=None):
        """The compositor's picture of its output."""
        image = self._try_screenshot()
        if image is None:
            raise Failure("weston's screenshooter gave no picture")
        if label is not None:
            self.shots += 1
            image.save_png(os.path.join(self.artifacts, f"{self.shots:02d}-{label}.png"))
        return image

    def windows(self):
        """(pid, title, left, top, width, height) of every top-level window in the scene."""
        graph = self._run("weston-debug", "scene-graph").stdout.decode(errors="replace")
        return [(int(pid), title, int(x0), int(y0), int(x1) - int(x0), int(y1) - int(y0))
                for pid, title, x0, y0, x1, y1 in VIEW.findall(graph)]


class KeyboardFocus:
    """Follows the keyboard focus in weston's protocol log (the debug stream "proto"), which
    starts before the game does: the game's main surface is the one its toplevel titled as the
    game belongs to."""

    def __init__(self, weston):
        self.weston = weston
        self.path = os.path.join(weston.artifacts, "weston-protocol.log")
        self.process = None

    def __enter__(self):
        self.process = subprocess.Popen(["weston-debug", "-o", self.path, "proto"],
                                        env=self.weston.client_env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(self.path), "weston's protocol log to open",
                   interval=0.05)
        return self

    def __exit__(self, *exc):
        stop_process(self.process)

    def on_game_window(self):
        """Whether the last keyboard enter or leave that the game's client got was an enter into
        its main window's surface."""
        with open(self.path, errors="replace") as log:
            text = log.read()
        surfaces, main, client, last = {}, None, None, None
        for who, _, target, message, arguments in PROTOCOL.findall(text):
            if message == "get_xdg_surface":
                ids = re.findall(r"(?:xdg_surface|wl_surface)@\d+", arguments)
                surfaces[(who, ids[0])] = ids[1]
            elif message == "get_toplevel":
                surfaces[(who, re.search(r"xdg_toplevel@\d+", arguments).group())] = \
                    surfaces.get((who, target))
            elif message == "set_title" and arguments == f'"{TITLE}"':
                client, main = who, surfaces.get((who, target))
            elif who == client and target.startswith("wl_keyboard@") and \
                    message in ("enter", "leave"):
                last = (message, re.search(r"wl_surface@\d+", arguments))
        return last is not None and last[0] == "enter" and last[1] is not None \
            and last[1].group() == main


class WaylandGame(GameProcess):
    """The game process on the compositor, with WAYLAND_DISPLAY and no DISPLAY."""

    def __init__(self, weston, binary):
        super().__init__(binary, weston.artifacts)
        self.weston = weston

    def __enter__(self):
        self.start(self.weston.client_env())
        return self

    def window(self):
        """The game's main window as (left, top, width, height), or None."""
        for pid, title, *geometry in self.weston.windows():
            if pid == self.process.pid and title == TITLE:
                return tuple(geometry)
        return None

    def prompt(self):
        """(title, left, top, width, height) of another window of the game, or None."""
        for pid, title, *geometry in self.weston.windows():
            if pid == self.process.pid and title != TITLE:
                return (title, *geometry)
        return None

    def output(self):
        with open(self.stdout_path, errors="replace") as out, \
                open(self.stderr_path, errors="replace") as err:
            return out.read() + err.read()

    def board(self, label=None, before=None, timeout=15):
        """The board on the screen once every tile reads, and (with before) once it differs
        from before and holds over two pictures."""
        deadline = time.monotonic() + timeout
        previous = None
        while True:
            window = self.window()
            image = self.weston.screenshot()
            board = read_board(image, window[:2]) if window else None
            readable = board is not None and all(v is not None for row in board for v in row)
            if readable and (before is None or (board != before and board == previous)):
                if label is not None:
                    self.weston.shots += 1
                    image.save_png(os.path.join(self.weston.artifacts,
                                                f"{self.weston.shots:02d}-{label}.png"))
                return board, image, window
            previous = board if readable else None
            if time.monotonic() > deadline:
                raise Failure(f"no {'changed ' if before else ''}readable board on the screen")
            time.sleep(0.1)


def check_window(checks, game):
    """The window shows at its size with the first game on it, cut at the corners."""
    window = wait_until(lambda: game._alive() and game.window(), "the game window")
    checks.equal(window[2:], (WINDOW_SIZE, WINDOW_SIZE), "window size in the compositor")
    board, image, window = game.board("opened")
    checks.equal(len(tiles_of(board)), 2, "tiles of a new game on the screen")
    left, top = window[:2]
    corners = [(left, top), (left + WINDOW_SIZE - 1, top),
               (left, top + WINDOW_SIZE - 1), (left + WINDOW_SIZE - 1, top + WINDOW_SIZE - 1)]
    checks.expect(all(image.pixel(x, y) == BACKGROUND for x, y in corners),
                  "the window's four corner pixels are cut away",
                  str([image.pixel(x, y) for x, y in corners]))
    middle = [(left + WINDOW_SIZE // 2, top), (left, top + WINDOW_SIZE // 2)]
    checks.expect(all(image.pixel(x, y) == BACKDROP for x, y in middle),
                  "the window's edges between the corners show the backdrop")
    return board


def check_quiet(checks, game, when):
    checks.equal(game.output(), "", f"the game's output {when}")


def play(checks, display, game, keyboard, board):
    """Moves with arrows and letters, each checked on the screen."""
    focus(display, game, keyboard)
    moves = 0
    for direction in ["left", "up", "right", "down", "up", "left", "down", "right"]:
        if slide(board, direction) == board:
            continue
        key = (ARROWS if moves % 2 == 0 else LETTERS)[direction]
        display.xdotool("key", key)
        moves += 1
        after = game.board(f"move{moves}-{key}", before=board)[0]
        problem = explain_move(board, after, direction)
        checks.expect(problem is None, f"{key} moves {direction}",
                      f"{show(board)}\n->\n{show(after)}\n{problem}")
        board = after
    checks.expect(moves >= 4, f"{moves} moves played")
    return board


def focus(display, game, keyboard):
    """Left clicks on the window's margin until the game's window has the keyboard: weston
    gives it to a window clicked on (without xdg-activation it gives none back when a prompt
    closes); a click that a busy machine lost is made again."""
    left, top = game.window()[:2]

    def clicked_into_focus():
        if keyboard.on_game_window():
            return True
        display.xdotool("mousemove", left + 4, top + WINDOW_SIZE // 2, "click", 1)
        try:
            return wait_until(lambda: game._alive() and keyboard.on_game_window(),
                              "the keyboard to enter the game window after a click",
                              CLICK_FOCUS_TIMEOUT, interval=0.05)
        except Failure:
            return False

    wait_until(clicked_into_focus, "the keyboard to enter the game window, clicking on it",
               FOCUS_TIMEOUT, interval=0)


def prompts(checks, display, game, keyboard):
    """Random moves until the game is lost; the prompt answered No keeps the board and asks
    again at the next key, answered Yes it starts a new game."""
    moves = 0
    while not game.prompt() and moves < MOVE_BUDGET:
        display.xdotool("key", "--delay", 5, *random.choices(list(ARROWS.values()), k=40))
        moves += 40
    prompt = wait_until(lambda: game._alive() and game.prompt(), "the play-again prompt")
    print(f"the prompt showed within {moves} random moves", flush=True)
    checks.equal(prompt[0], PROMPT_TITLE, "title of the window the game opened")
    display.xdotool("key", "n")
    wait_until(lambda: not game.prompt(), "the prompt to close after No")
    lost = game.board("lost")[0]
    checks.expect(is_lost(lost), "No leaves the lost board", show(lost))
    focus(display, game, keyboard)
    display.xdotool("key", "Left")
    checks.expect(bool(wait_until(game.prompt, "the prompt again")), "the next key asks again")
    display.xdotool("key", "Return")
    wait_until(lambda: not game.prompt(), "the prompt to close after Yes")
    fresh = game.board("new-game")[0]
    checks.equal(len(tiles_of(fresh)), 2, "tiles after Yes")
    return fresh


def drag(checks, display, game, board, screen_width):
    """A left drag from a tile moves the window by the pointer's way and leaves the board."""
    left, top = game.window()[:2]
    x, y = left + TILE_STARTS[2] + 64, top + TILE_STARTS[2] + 64
    # Toward the middle of the screen, so that the whole board stays in view.
    dx, dy = (150 if left < (screen_width - WINDOW_SIZE) // 2 else -150), 60
    display.drag(x, y, dx, dy)
    expected = (left + dx, top + dy)
    try:
        wait_until(lambda: game.window()[:2] == expected, "the window to follow the drag")
    except Failure:
        pass
    checks.equal(game.window()[:2], expected, f"window place after a left drag by ({dx}, {dy})")
    after = game.board("dragged")[0]
    checks.expect(after == board, "the drag leaves the board", f"{show(board)}\n->\n{show(after)}")


def collapse(checks, display, game):
    """A right release over a tile shrinks the window's visible part around its centre and ends
    the game with code 0."""
    check_collapse(checks, display, game.process, game.window()[:2], BACKGROUND, COLLAPSE_TIMEOUT)
    checks.expect(game.window() is None, "the window is gone")


def body(args, checks):
    if args.backend == "headless":
        with Weston("headless", args.width, args.height, args.artifacts) as weston, \
                WaylandGame(weston, args.binary) as game:
            check_window(checks, game)
            time.sleep(QUIET_SECONDS)
            game._alive()
            check_window(checks, game)
            check_quiet(checks, game, f"while it ran for {QUIET_SECONDS} s")
        return
    with Display(args.width, args.height, False, args.artifacts) as display, \
            Weston("x11", args.width, args.height, args.artifacts, display) as weston, \
            KeyboardFocus(weston) as keyboard, \
            Frames(display, args.height // 2, args.width // 2, BACKGROUND) as fade, \
            WaylandGame(weston, args.binary) as game:
        board = check_window(checks, game)
        fade.stop()
        check_fade(checks, fade)
        left, top = game.window()[:2]
        # weston's X11 backend moves its pointer by the differences between X's motion events,
        # from where X last said the pointer entered; one entry taken in too early leaves the
        # two pointers apart. Moving to one corner and then the other pins weston's pointer
        # to an edge of its output on one of the two, and from there the two agree.
        display.xdotool("mousemove", 0, 0)
        display.xdotool("mousemove", args.width - 1, args.height - 1)
        # weston's window fills the X screen from its corner: the two share coordinates. The
        # pointer over the game window (on its margin, clear of the tiles read off the screen)
        # gives weston's window the keyboard.
        display.xdotool("mousemove", left + 4, top + WINDOW_SIZE // 2)
        board = play(checks, display, game, keyboard, board)
        board = prompts(checks, display, game, keyboard)
        drag(checks, display, game, board, args.width)
        check_quiet(checks, game, "while it was played")
        collapse(checks, display, game)
        check_quiet(checks, game, "at its end")


def add_arguments(parser):
    parser.add_argument("--backend", choices=["headless", "x11"], default="headless")


def tools(args):
    needed = ["weston", "weston-screenshooter", "weston-debug", "convert"]
    return needed + (["Xvfb", "xdotool", "xset"] if args.backend == "x11" else [])


if __name__ == "__main__":
    run_checks("wayland", body, add_arguments, tools)
