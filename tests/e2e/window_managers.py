"""Window managers that players run, started on a test's X server: the command of each, how to
tell that it manages the screen, and views of the game that hold under a compositor (the window's
own pixels, which no shadow or fade covers)."""

import os
import re
import subprocess

from harness import TOOL_TIMEOUT, Failure, Image, stop_process, wait_until

I3_CONFIG = "# i3 config file (v4)\nfont pango:monospace 8\n"


class WindowManager:
    """One window manager: its command (with {home} for the display's home directory), whether
    it runs in a session bus of its own, the config files it wants there, whether it composites
    (fades, shadows), and how far from the place asked for it puts an undecorated window's
    top-left corner."""

    def __init__(self, name, argv, session_bus=False, composites=False, files=None,
                 offset=(0, 0)):
        self.name, self.argv, self.session_bus = name, argv, session_bus
        self.composites, self.files, self.offset = composites, files or {}, offset

    def command(self, extra=()):
        """The command line that starts it, with further arguments."""
        bus = ["dbus-run-session", "--"] if self.session_bus else []
        return bus + self.argv + list(extra)

    def tools(self):
        return (["dbus-run-session"] if self.session_bus else []) + [self.argv[0]]


WINDOW_MANAGERS = {
    # i3 floats the window with its top-left corner where its border and title bar (2 and 18
    # pixels in this font) would end, though it draws neither for an undecorated window.
    "i3": WindowManager("i3", ["i3", "-c", "{home}/i3.config"], files={"i3.config": I3_CONFIG},
                        offset=(2, 18)),
    # xfwm4 reads its settings over a session bus, which only dbus-x11 would start for it.
    "xfwm4": WindowManager("xfwm4", ["xfwm4", "--compositor=on", "--sm-client-disable"],
                           session_bus=True, composites=True),
    "mutter": WindowManager("mutter", ["mutter", "--x11", "--replace", "--sm-disable"],
                            session_bus=True, composites=True),
    "openbox": WindowManager("openbox", ["openbox", "--sm-disable"]),
}


def managing_window(display):
    """The window by which a window manager says it manages the screen, if there is one."""
    found = re.search(r"window id # (0x[0-9a-f]+)",
                      display.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False))
    if not found:
        return None
    # A manager that has ended leaves the property naming a window that is gone.
    name = display.tool("xprop", "-id", found.group(1), "_NET_WM_NAME", check=False)
    return int(found.group(1), 16) if "_NET_WM_NAME" in name else None


class RunningWindowManager:
    """A window manager process on a display, started and stopped as a context."""

    def __init__(self, display, manager, extra=(), log_name=None):
        self.display, self.manager = display, manager
        self.argv = manager.command(extra)
        self.log_name = log_name or manager.name
        self.process = None

    def __enter__(self):
        home = self.display.home
        for name, text in self.manager.files.items():
            with open(os.path.join(home, name), "w") as out:
                out.write(text)
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = dict(self.display.env, XDG_RUNTIME_DIR=runtime)
        before = managing_window(self.display)
        with open(os.path.join(self.display.artifacts, f"{self.log_name}.log"), "w") as log:
            # A session bus and what runs in it are ended together, as a process group.
            self.process = subprocess.Popen([arg.format(home=home) for arg in self.argv],
                                            env=env, stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=log, start_new_session=self.manager.session_bus)

        def managing():
            if self.process.poll() is not None:
                raise Failure(f"{self.log_name} ended at start-up ({self.process.returncode})")
            window = managing_window(self.display)
            return window is not None and window != before

        wait_until(managing, f"{self.log_name} to manage the screen", timeout=30, interval=0.1)
        self.display.window_manager = True
        return self

    def __exit__(self, *exc):
        if self.manager.session_bus and self.process is not None and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, 15)
            except ProcessLookupError:
                pass
        stop_process(self.process)


class WindowPixels:
    """The game window's own pixels, as a screenshot source for a BoardWatcher: under a
    compositor they show no shadow of a prompt above them and no fade of the screen."""

    def __init__(self, display, game):
        self.display, self.game = display, game

    def screenshot(self, label=None):
        geometry = self.game.geometry()
        if geometry is None:
            raise Failure("the game window is gone")
        width, height = geometry[2:]
        raw = subprocess.run(["import", "-window", str(self.game.window), "-depth", "8", "rgb:-"],
                             env=self.display.env, stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=TOOL_TIMEOUT)
        if raw.returncode != 0 or len(raw.stdout) != width * height * 3:
            raise Failure(f"window grab failed: {raw.stderr.decode(errors='replace').strip()}")
        image = Image(width, height, raw.stdout)
        if label is not None:
            self.keep(image, label)
        return image

    def keep(self, image, label):
        self.display.keep(image, label)
