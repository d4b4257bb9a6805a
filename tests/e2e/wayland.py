"""Wayland compositors for the end-to-end tests, as services: weston (headless, or as a window
of an X display, where xdotool's input reaches it) with its screenshots, scene graph and keyboard
focus, and sway (headless or as a window of an X display, run as the unprivileged user nobody
when the test runs as root, as sway refuses root) with its tree; and the game process on each, with
no X server to reach."""

import glob
import json
import os
import re
import subprocess
import tempfile

from constants import TITLE, TOOL_TIMEOUT
from display import GameProcess
from harness import Failure, ScreenSource, made_in_tmp, test_env
from services import Service
from xclient import Image

# weston's background, a colour the game never paints.
BACKGROUND = (0x20, 0x40, 0x60)
# The shell animates neither its start nor a window's mapping: a window's first frames show the
# game's own opacity and place, not a zoom of the compositor's.
WESTON_INI = f"""[core]
idle-time=0
[shell]
panel-position=none
animation=none
startup-animation=none
background-color=0xff{BACKGROUND[0]:02x}{BACKGROUND[1]:02x}{BACKGROUND[2]:02x}
"""
VIEW = re.compile(r"View \d+ \(role xdg_toplevel, PID (\d+), [^\n]*top-level window '([^']*)'"
                  r"[^\n]*\n\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")
PROTOCOL = re.compile(r"client (0x[0-9a-f]+) (rq|ev) (\w+@\d+)\.(\w+)\((.*)\)$", re.M)
NOBODY = 65534


def base_env(home, runtime):
    """The environment of the compositor and its clients, with home and its folders."""
    return dict(test_env(), HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                XDG_CACHE_HOME=os.path.join(home, "cache"),
                XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=runtime,
                LANG="C.UTF-8")


class Weston(Service, ScreenSource):
    """weston on a private socket, headless or (given an X display) as a window of it; ready
    once its screenshooter answers, which it does once the shell has drawn the screen."""

    name = "weston"
    tools = ("weston", "weston-screenshooter", "weston-debug")
    socket = "ulvreth-test"

    def __init__(self, args, backend, x_display=None):
        self.home = args.home
        self.client_env = dict(base_env(args.home, args.runtime), WAYLAND_DISPLAY=self.socket)
        env = base_env(args.home, args.runtime)
        if x_display is not None:
            env["DISPLAY"] = x_display.name
        super().__init__(args.artifacts, env)
        self.backend, self.width, self.height = backend, args.width, args.height
        self.config = os.path.join(self.home, "weston.ini")

    def prepare(self):
        with open(self.config, "w") as out:
            out.write(WESTON_INI)

    def command(self):
        return ["weston", f"--backend={self.backend}-backend.so", "--use-pixman",
                f"--config={self.config}", f"--socket={self.socket}", "--debug",
                f"--width={self.width}", f"--height={self.height}"]

    def ready(self):
        return self._try_screenshot()

    def run(self, *argv):
        return subprocess.run(argv, env=self.client_env, cwd=self.home, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=TOOL_TIMEOUT)

    def _try_screenshot(self):
        for old in glob.glob(os.path.join(self.home, "wayland-screenshot-*.png")):
            os.remove(old)
        if self.run("weston-screenshooter").returncode != 0:
            return None
        files = glob.glob(os.path.join(self.home, "wayland-screenshot-*.png"))
        if not files:
            return None
        try:
            image = Image.open(files[0])
        except OSError:  # a file not yet whole
            return None
        return image if (image.width, image.height) == (self.width, self.height) else None

    def picture(self):
        """The compositor's picture of its output."""
        image = self._try_screenshot()
        if image is None:
            raise Failure("weston's screenshooter gave no picture")
        return image

    def windows(self):
        """(pid, title, left, top, width, height) of every top-level window in the scene."""
        graph = self.run("weston-debug", "scene-graph").stdout.decode(errors="replace")
        return [(int(pid), title, int(x0), int(y0), int(x1) - int(x0), int(y1) - int(y0))
                for pid, title, x0, y0, x1, y1 in VIEW.findall(graph)]


class KeyboardFocus(Service):
    """Follows the keyboard focus in weston's protocol log (its debug stream "proto"), which
    starts before the game does: the game's main surface is the one its toplevel titled as the
    game belongs to. Ready once the log is open."""

    name = "weston-protocol"
    tools = ("weston-debug",)

    def __init__(self, weston):
        super().__init__(weston.artifacts, weston.client_env, "weston-debug")
        self.path = os.path.join(weston.artifacts, "weston-protocol.log")

    def command(self):
        return ["weston-debug", "-o", self.path, "proto"]

    def ready(self):
        return os.path.exists(self.path)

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
    """The game process on weston, with WAYLAND_DISPLAY and no DISPLAY, and any further
    environment given (a platform the user chose, say)."""

    def __init__(self, weston, binary, env=None):
        super().__init__(binary, weston.artifacts)
        self.weston, self.extra_env = weston, env or {}

    def __enter__(self):
        self.start(dict(self.weston.client_env, **self.extra_env))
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


def as_user(argv):
    """A command run as nobody when the test runs as root."""
    if os.geteuid() != 0:
        return argv
    return ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", *argv]


class Sway(Service):
    """sway on its headless backend or (given an X display) as a window of it, with one output
    of the test's size; ready once it answers on its IPC socket."""

    name = "sway"
    tools = ("sway", "swaymsg") + (("setpriv",) if os.geteuid() == 0 else ())

    def __init__(self, args, x_display=None):
        super().__init__(args.artifacts, {})
        self.width, self.height, self.x_display = args.width, args.height, x_display

    def prepare(self):
        # Its own home; in /tmp, where the user nobody reaches it, when the test runs as root
        # (recorded).
        root = os.geteuid() == 0
        self.folder = tempfile.TemporaryDirectory(prefix="ulvreth-sway-",
                                                  dir="/tmp" if root else None)
        if root:
            made_in_tmp(self.folder.name)
        self.home = self.folder.name
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.config = os.path.join(self.home, "config")
        with open(self.config, "w") as out:
            output = "HEADLESS-1" if self.x_display is None else "X11-1"
            out.write(f"output {output} resolution {self.width}x{self.height}\n")
        if os.geteuid() == 0:
            for path in (self.home, self.runtime, self.config):
                os.chown(path, NOBODY, NOBODY)
        self.base = base_env(self.home, self.runtime)
        self.env = dict(self.base, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                        WLR_RENDERER="pixman")
        if self.x_display is not None:
            self.env.update(WLR_BACKENDS="x11", DISPLAY=self.x_display.name)
        self.cwd = self.home
        self.socket = None

    def command(self):
        return as_user(["sway", "-c", self.config])

    def ready(self):
        names = os.listdir(self.runtime)
        wayland = [name for name in names if name.startswith("wayland-") and "." not in name]
        ipc = [name for name in names if name.startswith("sway-ipc.")]
        if not (wayland and ipc):
            return None
        self.socket = (wayland[0], os.path.join(self.runtime, ipc[0]))
        self.client_env = dict(self.base, WAYLAND_DISPLAY=self.socket[0])
        return self.tree() is not None

    def stop(self):
        super().stop()
        self.folder.cleanup()

    def message(self, *argv):
        result = subprocess.run(as_user(["swaymsg", "-s", self.socket[1], *argv]),
                                env=self.base, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=TOOL_TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def tree(self):
        text = self.message("-t", "get_tree")
        return json.loads(text) if text else None

    def windows(self, title):
        """(floating, window width and height) of every window titled so."""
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
    """The game as the same user as sway, with WAYLAND_DISPLAY and no DISPLAY; run as nobody,
    with no session bus, as it could reach none of the test's."""

    def __init__(self, sway, binary):
        super().__init__(binary, sway.artifacts)
        self.sway = sway

    def __enter__(self):
        bus = {"DBUS_SESSION_BUS_ADDRESS": None} if os.geteuid() == 0 else {}
        self.start(dict(self.sway.client_env, **bus), as_user([self.binary]), cwd=self.sway.home)
        return self
