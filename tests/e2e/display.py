"""A private X display for the end-to-end tests and the game on it: Xvfb and the window managers
that players run as services; Display, which looks at the screen through the one X client
(xclient.py) and acts as a player through xdotool; a control window of the test's own, to learn
where a window manager puts a window like the game's; and the game process, with its window."""

import contextlib
import os
import subprocess
import time

from Xlib import X

from constants import PROMPT_TITLE, TITLE, TOOL_TIMEOUT, WAIT_TIMEOUT, WINDOW_SIZE
from harness import (Failure, LinePipe, ScreenSource, eventually, made_in_tmp, stop_process,
                     test_env)
from services import LineService, Service, SessionBus
from xclient import XClient

# How long a window manager may take to map its probe window before it is asked again, and how
# long it must leave a control window unmoved before its place counts.
PROBE_PATIENCE = 0.5
CONTROL_QUIET = 0.5
I3_CONFIG = "# i3 config file (v4)\nfont pango:monospace 8\n"


def file_id(path):
    """What tells a file from another made later at the same path, or None where none is."""
    try:
        info = os.lstat(path)
    except FileNotFoundError:
        return None
    return (info.st_dev, info.st_ino, info.st_ctime_ns)


class Xvfb(LineService):
    """An X server of one screen on a free display number; ready once it reports the number, when
    its lock file and socket in /tmp are recorded (harness.made_in_tmp)."""

    name = "Xvfb"
    tools = ("Xvfb", "xdotool")

    def __init__(self, artifacts, env, width, height):
        super().__init__(artifacts, env)
        self.width, self.height = width, height
        self.files = self.socket_id = None

    def ready(self):
        number = super().ready()
        if number:
            self.files = (f"/tmp/.X{number}-lock", f"/tmp/.X11-unix/X{number}")
            made_in_tmp(*self.files)
            self.socket_id = file_id(self.files[1])
        return number

    def stop(self):
        """Stops it; the lock file and socket of a server that could not remove them, ended by
        SIGKILL, are removed: the lock where it names this server, the socket where it is the
        one this server made."""
        super().stop()
        if self.files is None:
            return
        lock, socket = self.files
        try:
            with open(lock) as text:
                if int(text.read().strip() or 0) == self.process.pid:
                    os.unlink(lock)
        except (OSError, ValueError):
            pass
        if self.socket_id is not None and file_id(socket) == self.socket_id:
            with contextlib.suppress(FileNotFoundError):
                os.unlink(socket)

    def command(self):
        return ["Xvfb", "-displayfd", str(self.pipe.write_end), "-noreset", "-nolisten", "tcp",
                "-br", "-screen", "0", f"{self.width}x{self.height}x24"]


class Manager:
    """What starts one window manager: its command (with {home} for the test's home), whether
    it runs on a session bus of its own (services.SessionBus), the config files it wants in the
    home, and whether it composites (fades, shadows)."""

    def __init__(self, name, argv, session_bus=False, composites=False, files=None):
        self.name, self.argv, self.session_bus = name, argv, session_bus
        self.composites, self.files = composites, files or {}


WINDOW_MANAGERS = {
    "openbox": Manager("openbox", ["openbox", "--sm-disable"]),
    "i3": Manager("i3", ["i3", "-c", "{home}/i3.config"], files={"i3.config": I3_CONFIG}),
    # xfwm4 reads its settings over a session bus, which only dbus-x11 would start for it.
    "xfwm4": Manager("xfwm4", ["xfwm4", "--compositor=on", "--sm-client-disable"],
                     session_bus=True, composites=True),
    "mutter": Manager("mutter", ["mutter", "--x11", "--sm-disable"],
                      session_bus=True, composites=True),
}


class WindowManager(Service):
    """A window manager on a display (with replace, taking over from the one the test started
    there, and from no other); ready once it says it manages the screen by a window other than
    the one before and has mapped a probe window: a manager may say so before it handles the
    windows that ask to be mapped."""

    def __init__(self, display, name, replace=False):
        self.manager = WINDOW_MANAGERS[name]
        self.name = name
        self.tools = (list(SessionBus.tools) if self.manager.session_bus else []) \
            + [self.manager.argv[0]]
        super().__init__(display.artifacts, dict(display.env, XDG_RUNTIME_DIR=display.runtime),
                         f"{name}-replacement" if replace else name)
        self.display, self.replace = display, replace

    def prepare(self):
        for name, text in self.manager.files.items():
            with open(os.path.join(self.display.home, name), "w") as out:
                out.write(text)
        self.before = self.display.x.managing_window()
        self.probe = self.window = None
        own = self.display.manager
        if self.replace and (own is None or not own.alive() or self.before != own.window):
            raise RuntimeError(f"{self.name} --replace refused: the display's window manager "
                               "is not the one this test started")
        self.bus = None
        if self.manager.session_bus:
            self.bus = SessionBus(self.artifacts, self.display.env, f"{self.log_name}-bus")
            self.env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=self.bus.__enter__().address)

    def stop(self):
        try:
            super().stop()
        finally:
            if self.bus is not None:
                self.bus.stop()

    def command(self):
        # --replace reaches only the manager this test started (prepare checks it owns the
        # screen): DISPLAY is the test's own Xvfb, and the bus, where one is taken, its own.
        argv = [arg.format(home=self.display.home) for arg in self.manager.argv]
        return argv + (["--replace"] if self.replace else [])

    def ready(self):
        x = self.display.x
        window = x.managing_window()
        if window is None or window == self.before:
            return False
        # A probe that a manager still starting has passed over is asked for again.
        if self.probe is not None and not x.viewable(self.probe[0]) \
                and time.monotonic() - self.probe[1] > PROBE_PATIENCE:
            x.destroy(self.probe[0])
            self.probe = None
        if self.probe is None:
            self.probe = (x.control_window(0, 0, 10, 10, "window manager probe"),
                          time.monotonic())
        if not x.viewable(self.probe[0]):
            return False
        x.destroy(self.probe[0])
        self.window = window
        return True


class Display(ScreenSource):
    """Xvfb of the test's size (or size), under the window manager named by manager (by default
    the test's own: openbox with --wm), with its X client as x."""

    def __init__(self, args, size=None, manager=None):
        self.width, self.height = size or (args.width, args.height)
        self.manager_name = manager if manager is not None else args.manager
        self.artifacts, self.home, self.runtime = args.artifacts, args.home, args.runtime
        self.manager = None

    def __enter__(self):
        with contextlib.ExitStack() as stack:
            base = dict(test_env(), LANG="C.UTF-8")
            self.xvfb = stack.enter_context(Xvfb(self.artifacts, base, self.width, self.height))
            self.number = int(self.xvfb.readiness)
            self.name = f":{self.number}"
            self.env = dict(base, DISPLAY=self.name)
            self.x = stack.enter_context(XClient(self.number))
            self.x.set_desktop_defaults()
            if self.manager_name:
                self.manager = stack.enter_context(WindowManager(self, self.manager_name))
            self.stack = stack.pop_all()
        return self

    def __exit__(self, *exc):
        self.stack.close()

    @property
    def managed(self):
        return self.manager is not None

    def tool(self, *argv, check=True, timeout=TOOL_TIMEOUT):
        """Runs a program on this display and returns its standard output."""
        result = subprocess.run([str(arg) for arg in argv], env=self.env,
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(map(str, argv))} failed ({result.returncode}): "
                          f"{result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args):
        return self.tool("xdotool", *args)

    def drag(self, x, y, dx, dy):
        """Presses the left button at (x, y) and lets it go (dx, dy) further, in five moves
        a gesture's moment apart."""
        self.xdotool("mousemove", x, y, "mousedown", 1)
        try:
            for step in range(1, 6):
                time.sleep(0.05)
                self.xdotool("mousemove", x + dx * step // 5, y + dy * step // 5)
            time.sleep(0.1)
        finally:
            self.xdotool("mouseup", 1)

    def picture(self):
        """The whole screen."""
        return self.x.grab(0, 0, self.width, self.height)

    def geometry(self, window):
        return self.x.geometry(window)

    def grab_still(self, window):
        """The pixels a window shows on the screen once they hold still over two looks."""
        left, top, width, height = self.geometry(window)

        def still():
            first = self.x.grab(left, top, width, height)
            time.sleep(0.05)
            second = self.x.grab(left, top, width, height)
            return second if first.data == second.data else None

        return eventually(still, f"window {window:#x} to hold still")

    def request_close(self, window):
        """Asks for a window to close: through the window manager (_NET_CLOSE_WINDOW, as a
        taskbar's close button does) when there is one, else with the WM_DELETE_WINDOW message
        a window manager would send."""
        if self.managed:
            self.x.send_client_message(self.x.root, window, "_NET_CLOSE_WINDOW", 0, 2)
        else:
            self.x.send_client_message(window, window, "WM_PROTOCOLS",
                                       self.x.atom("WM_DELETE_WINDOW"))

    def wait_pointer_free(self):
        """Waits until no client holds the pointer grabbed, as a window manager does while it
        moves a window (keys pressed meanwhile would go to the manager)."""
        eventually(self.x.pointer_free, "the pointer grab to end", interval=0.05)

    def control_place(self, place, size=(WINDOW_SIZE, WINDOW_SIZE)):
        """Where the window manager puts a window of the test's own that asks for place at one
        fixed size, undecorated and kept above like the game's: mapped, then once the manager
        has left it still for a while (a manager may move a window after mapping it, as mutter
        does to keep its top on the screen), then destroyed."""
        self.x.events()  # passes over those of earlier windows
        window = self.x.control_window(*place, *size, "control window")

        def happened(kind, events):
            return any(event.type == kind and event.window.id == window for event in events)

        try:
            eventually(lambda: happened(X.MapNotify, self.x.events()),
                       "the control window to be mapped")

            def still():
                before = self.x.geometry(window)
                deadline = time.monotonic() + CONTROL_QUIET
                while time.monotonic() < deadline:
                    if happened(X.ConfigureNotify,
                                self.x.events(max(0.0, deadline - time.monotonic()))):
                        return None
                after = self.x.geometry(window)
                return before == after and after

            return eventually(still, "the window manager to leave the control window still")[:2]
        finally:
            self.x.destroy(window)


class WindowPixels(ScreenSource):
    """A window's own pixels as a screen source: under a compositor they show no shadow of a
    window above them and no fade of the screen."""

    def __init__(self, display, window):
        self.display, self.window, self.artifacts = display, window, display.artifacts

    def picture(self):
        geometry = self.display.geometry(self.window)
        if geometry is None:
            raise Failure("the window is gone")
        return self.display.x.grab(0, 0, *geometry[2:], drawable=self.window)


class ScreenArea(ScreenSource):
    """A rectangle of the screen as a screen source, read with one request: quicker to look at
    many times over than the whole screen."""

    def __init__(self, display, rect):
        self.display, self.rect, self.artifacts = display, rect, display.artifacts

    def picture(self):
        return self.display.x.grab(*self.rect)


def inherited_env():
    """What the game takes from the test's own environment: a sanitizer build's options
    (suppressions, exit code), the test's home and folders (harness.test_env) but its PATH."""
    sanitizers = {name: value for name, value in os.environ.items()
                  if name.endswith("SAN_OPTIONS")}
    return dict(sanitizers, **{name: value for name, value in test_env().items()
                               if name != "PATH"})


class GameProcess:
    """The game process, started with only the environment given (and what inherited_env
    gives), on a session bus of its own unless env names one or maps the bus to None; its
    output kept among the artifacts."""

    buses = 0

    def __init__(self, binary, artifacts):
        self.binary, self.artifacts = binary, artifacts
        self.stdout_path = os.path.join(artifacts, "game.stdout")
        self.stderr_path = os.path.join(artifacts, "game.stderr")
        self.process = self.bus = None

    def start(self, env, argv=None, cwd=None):
        """Starts the game (or argv) with env; a name that env maps to None is left out."""
        env = dict(inherited_env(), **env)
        if "DBUS_SESSION_BUS_ADDRESS" not in env:
            GameProcess.buses += 1
            self.bus = SessionBus(self.artifacts, dict(test_env(), LANG="C.UTF-8"),
                                  f"game-bus-{GameProcess.buses}").__enter__()
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address
        env = {name: value for name, value in env.items() if value is not None}
        with open(self.stdout_path, "w") as out, open(self.stderr_path, "w") as err:
            self.process = subprocess.Popen(argv or [self.binary], env=env, cwd=cwd,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err)

    def __exit__(self, *exc):
        try:
            stop_process(self.process)
        finally:
            if self.bus is not None:
                self.bus.stop()

    def alive(self):
        if self.process.poll() is not None:
            raise Failure(f"the game ended unexpectedly with code {self.process.returncode}")
        return True

    def wait_exit(self, timeout=WAIT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {timeout} s") from None

    def stderr(self):
        with open(self.stderr_path, errors="replace") as err:
            return err.read()

    def output(self):
        with open(self.stdout_path, errors="replace") as out:
            return out.read() + self.stderr()


class Game(GameProcess):
    """The game on a display, with its main window (once found) as window."""

    def __init__(self, display, binary, env=None, arguments=()):
        super().__init__(binary, display.artifacts)
        self.display, self.x = display, display.x
        # Further environment, as a desktop session sets it for Qt (a scale factor, say).
        self.extra_env = env or {}
        # A command line, which the game should ignore.
        self.arguments = list(arguments)
        self.window = None

    def __enter__(self):
        self.start(dict({"DISPLAY": self.display.name, "XDG_RUNTIME_DIR": self.display.runtime},
                        **self.extra_env), [self.binary, *self.arguments])
        return self

    def find_window(self, visible=True, timeout=WAIT_TIMEOUT):
        """Waits for the main window and returns its id. Polls briskly, so that the window is
        found within a few milliseconds of its creation."""

        def probe():
            self.alive()
            found = self.x.windows(name=TITLE, viewable=visible)
            return found[0] if found else None

        self.window = eventually(probe, "the game window", timeout, interval=0.002)
        return self.window

    def geometry(self):
        return self.x.geometry(self.window)

    def prompts(self):
        """Viewable windows of the game titled as its end-of-game prompt."""
        return self.x.windows(name=PROMPT_TITLE, pid=self.process.pid)

    def wait_prompt(self, timeout=WAIT_TIMEOUT, interval=0.05):
        return eventually(lambda: self.alive() and self.prompts(), "the end-of-game prompt",
                          timeout, interval)[0]

    def wait_no_prompt(self, timeout=WAIT_TIMEOUT, interval=0.05):
        eventually(lambda: not self.prompts(), "the prompt to close", timeout, interval)

    def key(self, *keys):
        """Presses and releases keys in turn, to whatever window holds the focus."""
        self.display.xdotool("key", "--delay", 20, *keys)

    def focus(self):
        """Makes sure the main window holds the keyboard focus and, under a window manager, is
        the window the manager takes as active (which its key bindings act on)."""
        if self.display.managed:
            self.display.xdotool("windowactivate", "--sync", self.window)
            eventually(lambda: self.x.active_window() == self.window,
                       "the window manager to take the game window as active", interval=0.05)
        eventually(lambda: self.x.focus() == self.window,
                   "the game window to take the keyboard focus", interval=0.05)


class KeyPipe(LinePipe):
    """One xdotool that reads its commands from a pipe, so that a key costs no new process;
    called with key names, it presses them."""

    def __init__(self, display):
        super().__init__(["xdotool", "-"], display.env)

    def __call__(self, *keys):
        self.send(f"key {' '.join(keys)}")
