#!/usr/bin/env python3
"""End-to-end test of the game under sway, a tiling Wayland compositor, with no X server for the
game to reach. On sway's headless backend the game's window floats at its one size, 730 x 730,
instead of being tiled over the output, and the game ends with 0 when sway closes it. Nested in a
private Xvfb (sway's window there takes xdotool's mouse), the game fades in, and a right release
over a tile collapses it around its centre and ends it with 0; where sway shows no frame of it (a
workspace out of sight, the output off), it still ends opaque and still ends with 0. sway refuses
to run as root, so as root both run as the unprivileged user nobody."""

import json
import os
import shutil
import subprocess
import tempfile

from harness import (TITLE, WAIT_TIMEOUT, WINDOW_SIZE, Display, Failure, GameProcess, XClient,
                     run_checks, stop_process, wait_until)
from tiles import BACKDROP, TILE_STARTS
from wayland_frames import Frames, check_collapse, check_fade

NOBODY = 65534


class Sway:
    """sway on its headless backend, or as a window of an X display, with one output of the
    test's size."""

    def __init__(self, width, height, artifacts, x_display=None):
        self.width, self.height, self.artifacts = width, height, artifacts
        self.x_display = x_display
        self.process = None

    def _as_user(self, argv):
        if os.geteuid() != 0:
            return argv
        return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", *argv]

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="ulvreth-sway-")
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        config = os.path.join(self.home, "config")
        with open(config, "w") as out:
            output = "HEADLESS-1" if self.x_display is None else "X11-1"
            out.write(f"output {output} resolution {self.width}x{self.height}\n")
        if os.geteuid() == 0:
            for path in (self.home, self.runtime, config):
                os.chown(path, NOBODY, NOBODY)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                    "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman")
        if self.x_display is not None:
            env.update(WLR_BACKENDS="x11", DISPLAY=self.x_display.name)
        try:
            with open(os.path.join(self.artifacts, "sway.log"), "w") as log:
                self.process = subprocess.Popen(self._as_user(["sway", "-c", config]), env=env,
                                                cwd=self.home, stdin=subprocess.DEVNULL,
                                                stdout=log, stderr=log)
            self.socket = wait_until(self._sockets, "sway to open its sockets", interval=0.1)
            wait_until(lambda: self.tree() is not None, "sway to answer on its socket",
                       interval=0.1)
        except BaseException:
            self.__exit__()
            raise
        return self

    def _sockets(self):
        if self.process.poll() is not None:
            raise Failure(f"sway ended with code {self.process.returncode}")
        names = os.listdir(self.runtime)
        wayland = [name for name in names if name.startswith("wayland-") and "." not in name]
        ipc = [name for name in names if name.startswith("sway-ipc.")]
        return (wayland[0], os.path.join(self.runtime, ipc[0])) if wayland and ipc else None

    def __exit__(self, *exc):
        stop_process(self.process)
        shutil.rmtree(self.home, ignore_errors=True)

    def client_env(self):
        return dict(self.env, WAYLAND_DISPLAY=self.socket[0])

    def message(self, *argv):
        result = subprocess.run(self._as_user(["swaymsg", "-s", self.socket[1], *argv]),
                                env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=20)
        return result.stdout if result.returncode == 0 else None

    def tree(self):
        text = self.message("-t", "get_tree")
        return json.loads(text) if text else None

    def windows(self, title):
        """(floating, window rectangle) of every window titled so."""
        found = []

        def walk(node, floating):
            if node.get("name") == title and node.get("pid"):
                rect = node["window_rect"]
                found.append((floating, (rect["width"], rect["height"])))
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(self.tree() or {}, False)
        return found


class SwayGame(GameProcess):
    """The game as the same user as sway, with WAYLAND_DISPLAY and no DISPLAY."""

    def __init__(self, sway, binary):
        super().__init__(binary, sway.artifacts)
        self.sway = sway

    def __enter__(self):
        env = self.sway.client_env()
        with open(self.stdout_path, "w") as out, open(self.stderr_path, "w") as err:
            self.process = subprocess.Popen(self.sway._as_user([self.binary]), env=env,
                                            cwd=self.sway.home, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=err)
        return self


def check_end(checks, game, after):
    """The game ends with 0, having printed nothing."""
    try:
        code = game.process.wait(WAIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        code = None
    checks.equal(code, 0, f"exit code after {after}")
    with open(game.stderr_path, errors="replace") as err:
        checks.equal(err.read(), "", "standard error output")


def closed(args, checks):
    with Sway(args.width, args.height, args.artifacts) as sway, \
            SwayGame(sway, args.binary) as game:
        wanted = [(True, (WINDOW_SIZE, WINDOW_SIZE))]
        try:
            wait_until(lambda: game._alive() and sway.windows(TITLE) == wanted,
                       "the game window to float at 730 x 730")
        except Failure:
            pass
        checks.equal(sway.windows(TITLE), wanted,
                     "the game's windows: (floating, width and height)")
        checks.expect(sway.message(f"[title=\"^{TITLE}$\"]", "kill") is not None,
                      "sway is asked to close the window")
        check_end(checks, game, "sway closed the window")


def drawn_background(screen):
    """sway's background colour, once it has drawn its output over the X screen's black."""
    return wait_until(lambda: (lambda pixel: pixel != (0, 0, 0) and pixel)(
        screen.grab(0, 0, 1, 1).pixel(0, 0)), "sway to draw its output")


def collapsed(args, checks):
    """Fades in, and collapses at a right release over a tile; sway's output fills the X screen
    from its corner, so the two share coordinates."""
    with Display(args.width, args.height, False, args.artifacts) as display, \
            Sway(args.width, args.height, args.artifacts, display) as sway, \
            XClient(display.number) as screen:
        background = drawn_background(screen)
        middle = (args.width // 2, args.height // 2)
        with Frames(display, middle[1], middle[0], background) as fade, \
                SwayGame(sway, args.binary) as game:
            wait_until(lambda: game._alive() and fade.samples and fade.opacities()[-1:] == [1.0],
                       "the game window to show opaque")
            fade.stop()
            check_fade(checks, fade)
            left, right = fade.span(fade.samples[-1][1])
            top, bottom = fade.span(fade.samples[-1][2])
            checks.equal((right - left + 1, bottom - top + 1), (WINDOW_SIZE, WINDOW_SIZE),
                         "the window's size on the screen")
            check_collapse(checks, display, game.process, (left, top), background, WAIT_TIMEOUT)
        with open(game.stderr_path, errors="replace") as err:
            checks.equal(err.read(), "", "standard error output")


def unseen(args, checks):
    """Fades in on a workspace out of sight, where sway shows none of its frames, and is opaque
    once shown; collapses while the output is off, so that no frame of it shows, and ends with
    0."""
    with Display(args.width, args.height, False, args.artifacts) as display, \
            Sway(args.width, args.height, args.artifacts, display) as sway, \
            XClient(display.number) as screen:
        background = drawn_background(screen)
        checks.expect(sway.message(f"for_window [title=\"^{TITLE}$\"] move to workspace 9")
                      is not None, "sway is told to open the game out of sight")
        with SwayGame(sway, args.binary) as game:
            wait_until(lambda: game._alive() and sway.windows(TITLE), "the game window")
            checks.expect(sway.message("workspace", "9") is not None, "workspace 9 is shown")

            def place():
                """The window's left and top, and the colour of its margin."""
                row = screen.grab(0, args.height // 2, args.width, 1)
                column = screen.grab(args.width // 2, 0, 1, args.height)
                left = next((x for x in range(args.width) if row.pixel(x, 0) != background), 0)
                top = next((y for y in range(args.height) if column.pixel(0, y) != background), 0)
                return left, top, row.pixel(left + 4, 0)

            try:
                wait_until(lambda: game._alive() and place()[2] == BACKDROP,
                           "the window to show opaque")
            except Failure:
                pass
            left, top, margin = place()
            checks.equal(margin, BACKDROP, "the window's margin once shown")
            checks.expect(sway.message("output", "*", "dpms", "off") is not None,
                          "the output is turned off")
            display.xdotool("mousemove", left + TILE_STARTS[3] + 64, top + TILE_STARTS[1] + 64,
                            "click", 3)
            check_end(checks, game, "a right release over a tile, the output off")


def body(args, checks):
    if args.backend == "headless":
        closed(args, checks)
    else:
        (unseen if args.unseen else collapsed)(args, checks)


def add_arguments(parser):
    parser.add_argument("--backend", choices=["headless", "x11"], default="headless")
    parser.add_argument("--unseen", action="store_true",
                        help="fade in and collapse where sway shows no frame (x11 backend)")


def tools(args):
    needed = ["sway", "swaymsg"] + (["setpriv"] if os.geteuid() == 0 else [])
    return needed + (["Xvfb", "xdotool"] if args.backend == "x11" else [])


if __name__ == "__main__":
    run_checks("sway", body, add_arguments, tools)
