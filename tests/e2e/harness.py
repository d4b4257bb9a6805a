"""Test harness for the end-to-end tests: a private X server, an optional window manager, the game
process, screenshots, window properties and real input, every wait bounded."""

import argparse
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

TITLE = "Ulvreth_2048"
PROMPT_TITLE = "温馨提示!"
WINDOW_SIZE = 730
TOOL_TIMEOUT = 20
WAIT_TIMEOUT = 15
TOOLS = ["Xvfb", "xdotool", "xprop", "xwininfo", "xset", "xev", "import", "stdbuf"]
SKIPPED = 77


class Failure(AssertionError):
    """A check of the program failed."""


def wait_until(probe, what, timeout=WAIT_TIMEOUT, interval=0.02):
    """Calls probe until it returns something truthy and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def stop_process(process, grace=3):
    """Ends a process this harness started: SIGTERM, then SIGKILL; always reaps it."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(grace)


class Checks:
    """Collects the outcome of checks so that one run reports every failed one."""

    def __init__(self, name):
        self.name = name
        self.failures = []

    def expect(self, condition, message, detail=""):
        """Records one check; detail is printed only when it fails."""
        print(("ok      " if condition else "FAILED  ") + message, flush=True)
        if not condition:
            if detail:
                print(detail, flush=True)
            self.failures.append(message)
        return condition

    def equal(self, actual, expected, what):
        return self.expect(actual == expected, f"{what}: expected {expected!r}, got {actual!r}")

    def finish(self):
        if self.failures:
            print(f"{self.name}: {len(self.failures)} check(s) failed", flush=True)
            return 1
        print(f"{self.name}: all checks passed", flush=True)
        return 0


def run_checks(name, body, add_arguments=None, tools=None):
    """Parses the common arguments (and those add_arguments(parser) adds), runs body(args,
    checks) and exits with its verdict; skipped when a tool is missing: tools(args), by default
    the X tools and, with --wm, openbox."""
    parser = argparse.ArgumentParser(description=name)
    parser.add_argument("binary")
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--wm", action="store_true", help="run under openbox")
    parser.add_argument("--artifacts", default=os.path.join(os.getcwd(), "e2e-artifacts", name))
    if add_arguments is not None:
        add_arguments(parser)
    args = parser.parse_args()
    args.width, args.height = (int(part) for part in args.size.split("x"))
    needed = tools(args) if tools is not None else TOOLS + (["openbox"] if args.wm else [])
    missing = [tool for tool in needed if not shutil.which(tool)]
    if missing:
        print(f"{name}: skipped, missing {', '.join(missing)}", flush=True)
        sys.exit(SKIPPED)
    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(124))  # clean up on CTest's timeout
    checks = Checks(f"{name} {args.size} {'openbox' if args.wm else 'no window manager'}"
                    if tools is None else f"{name} {args.size}")
    try:
        body(args, checks)
    except Failure as failure:
        checks.expect(False, f"aborted: {failure}")
    print(f"screenshots in {args.artifacts}", flush=True)
    sys.exit(checks.finish())


class Image:
    """A screenshot as 8-bit RGB pixels."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.data[offset:offset + 3])

    def save_png(self, path):
        rows = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3]
                        for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body)))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


class Display:
    """Xvfb on a free display number, optionally with openbox managing it."""

    def __init__(self, width, height, window_manager, artifacts):
        self.width, self.height = width, height
        self.window_manager = window_manager
        self.artifacts = artifacts
        self.shots = 0
        self.xvfb = self.openbox = None

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="ulvreth-e2e-")
        try:
            self._start_server()
            self.env = {"DISPLAY": self.name, "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                        "HOME": self.home, "LANG": "C.UTF-8",
                        "XDG_CONFIG_HOME": os.path.join(self.home, "config")}
            self.tool("xset", "r", "on")
            self.tool("xset", "s", "off")
            if self.window_manager:
                self._start_openbox()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        stop_process(self.openbox)
        stop_process(self.xvfb)
        shutil.rmtree(self.home, ignore_errors=True)

    def _start_server(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.artifacts, "xvfb.log"), "w")
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp", "-br",
                 "-screen", "0", f"{self.width}x{self.height}x24"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            os.close(write_end)
            log.close()
        # The server writes its display number once it accepts connections.
        text = b""
        deadline = time.monotonic() + WAIT_TIMEOUT
        while not text.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(read_end, 64) if ready else b""
            if not chunk:
                os.close(read_end)
                raise Failure("Xvfb did not report a display number")
            text += chunk
        os.close(read_end)
        self.number = int(text)
        self.name = f":{self.number}"

    def _start_openbox(self):
        with open(os.path.join(self.artifacts, "openbox.log"), "w") as log:
            self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)

        def managing():
            if self.openbox.poll() is not None:
                raise Failure("openbox ended at start-up")
            found = re.search(r"window id # (0x[0-9a-f]+)",
                              self.tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))
            return found and "Openbox" in self.tool("xprop", "-id", found.group(1),
                                                    "_NET_WM_NAME", check=False)

        wait_until(managing, "openbox to manage the screen", interval=0.1)

    def tool(self, *argv, check=True, timeout=TOOL_TIMEOUT):
        """Runs an X tool on this display and returns its standard output."""
        result = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=timeout)
        if check and result.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args):
        return self.tool("xdotool", *[str(arg) for arg in args])

    def drag(self, x, y, dx, dy):
        """Presses the left button at (x, y) and lets it go (dx, dy) further, in five moves."""
        self.xdotool("mousemove", x, y, "mousedown", 1)
        try:
            for step in range(1, 6):
                time.sleep(0.05)
                self.xdotool("mousemove", x + dx * step // 5, y + dy * step // 5)
            time.sleep(0.1)
        finally:
            self.xdotool("mouseup", 1)

    def screenshot(self, label=None):
        """The whole screen, taken with ImageMagick's import; kept as PNG when labelled."""
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                             env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=TOOL_TIMEOUT)
        if raw.returncode != 0 or len(raw.stdout) != self.width * self.height * 3:
            raise Failure(f"screenshot failed: {raw.stderr.decode(errors='replace').strip()}")
        image = Image(self.width, self.height, raw.stdout)
        if label is not None:
            self.keep(image, label)
        return image

    def keep(self, image, label):
        """Saves a screenshot among the test's artifacts, numbered in the order taken."""
        self.shots += 1
        image.save_png(os.path.join(self.artifacts, f"{self.shots:02d}-{label}.png"))

    def focused_window(self):
        """The window holding the keyboard focus, or None while none does: xdotool fails while
        the focus is on PointerRoot, as when a window manager has just gone."""
        text = self.tool("xdotool", "getwindowfocus", check=False).strip()
        return int(text) if text.isdigit() else None

    def active_window(self):
        found = re.search(r"window id # (0x[0-9a-f]+)",
                          self.tool("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False))
        return int(found.group(1), 16) if found else None

    def window_name(self, window):
        return self.tool("xdotool", "getwindowname", str(window), check=False).strip()

    def property(self, window, name):
        """The value text of one property as xprop prints it, or None when it is not set."""
        text = self.tool("xprop", "-id", str(window), name, check=False)
        match = re.match(r"[^(]*\([^)]*\)[^=:]*[=:]\s*(.*)", text.strip(), re.S)
        return match.group(1) if match else None

    def geometry(self, window):
        """Absolute left, top, width and height of a window, or None once it is gone."""
        result = subprocess.run(["xwininfo", "-id", str(window)], env=self.env,
                                capture_output=True, text=True, timeout=TOOL_TIMEOUT)
        if result.returncode != 0:
            return None
        fields = dict(re.findall(r"^\s*(Absolute upper-left [XY]|Width|Height):\s*(-?\d+)",
                                 result.stdout, re.M))
        return tuple(int(fields[key]) for key in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def request_close(self, window):
        """Asks for a window to close: through the window manager (_NET_CLOSE_WINDOW, as a
        taskbar's close button does) when there is one, else with the WM_DELETE_WINDOW message
        a window manager would send."""
        with XClient(self.number) as x:
            if self.window_manager:
                x.send_client_message(x.root, window, x.atom("_NET_CLOSE_WINDOW"), 0, 2)
            else:
                x.send_client_message(window, window, x.atom("WM_PROTOCOLS"),
                                      x.atom("WM_DELETE_WINDOW"))

    def wait_pointer_free(self):
        """Waits until no client holds the pointer grabbed, as a window manager does while it
        moves a window (keys pressed meanwhile would go to the manager)."""
        with XClient(self.number) as x:
            wait_until(x.pointer_free, "the pointer grab to end", interval=0.05)


class XClient:
    """Just enough of the X protocol, spoken over the display's socket, for what no installed
    tool does (asking for a window to close), and for reading pixels and windows many times over
    a game, where starting a tool for each look would be slow."""

    def __init__(self, number):
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.settimeout(TOOL_TIMEOUT)
        self.connection.connect(f"/tmp/.X11-unix/X{number}")
        self.connection.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        status, _, _, _, extra = struct.unpack("<BBHHH", self._receive(8))
        setup = self._receive(extra * 4)
        if status != 1:
            raise Failure("the X server refused the connection")
        # The first screen, whose first field is its root window, follows the padded vendor
        # name and the pixmap formats.
        vendor_length, formats = struct.unpack_from("<H", setup, 16)[0], setup[21]
        screen = 32 + (vendor_length + 3) // 4 * 4 + 8 * formats
        self.root = struct.unpack_from("<I", setup, screen)[0]
        self._name_atom = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.connection.close()

    def _receive(self, size):
        data = b""
        while len(data) < size:
            chunk = self.connection.recv(size - len(data))
            if not chunk:
                raise Failure("the X server closed the connection")
            data += chunk
        return data

    def _request(self, opcode, byte, body=b""):
        self.connection.sendall(struct.pack("<BBH", opcode, byte, 1 + len(body) // 4) + body)

    def _packet(self):
        """The next reply or error, passing over events: none are selected, but every client
        gets some (MappingNotify when a tool changes the keyboard mapping)."""
        while True:
            packet = self._receive(32)
            if packet[0] in (0, 1):
                return packet
            if packet[0] & 0x7F == 35:  # GenericEvent, with more data after the 32 bytes
                self._receive(struct.unpack_from("<I", packet, 4)[0] * 4)

    def _reply(self):
        """The next reply; an error fails."""
        packet = self._packet()
        if packet[0] != 1:
            raise Failure(f"X error {packet[1]} for request {packet[10]}")
        return packet + self._receive(struct.unpack_from("<I", packet, 4)[0] * 4)

    def sync(self):
        self._request(43, 0)  # GetInputFocus, for its reply
        self._reply()

    def atom(self, name):
        name = name.encode()
        self._request(16, 0, struct.pack("<Hxx", len(name)) + name + b"\0" * (-len(name) % 4))
        return struct.unpack_from("<I", self._reply(), 8)[0]

    def pointer_free(self):
        """Whether this client can grab the pointer, which it then lets go at once."""
        # GrabPointer on the root, no events, asynchronous modes, no confinement or cursor.
        self._request(26, 0, struct.pack("<IHBBIII", self.root, 0, 1, 1, 0, 0, 0))
        if self._reply()[1] != 0:
            return False
        self._request(27, 0, struct.pack("<I", 0))  # UngrabPointer
        self.sync()
        return True

    def send_client_message(self, destination, window, message_type, *data):
        """A ClientMessage about window; sent to the root, it goes to the window manager."""
        event = struct.pack("<BBHII5I", 33, 32, 0, window, message_type,
                            *(list(data) + [0] * (5 - len(data))))
        # To the root: SubstructureNotify and SubstructureRedirect, which the manager selects.
        mask = 0x180000 if destination == self.root else 0
        self._request(25, 0, struct.pack("<II", destination, mask) + event)
        self.sync()

    def _reply_or_none(self):
        """The next reply, or None for an error (a window that has gone)."""
        packet = self._packet()
        if packet[0] == 0:
            return None
        return packet + self._receive(struct.unpack_from("<I", packet, 4)[0] * 4)

    def grab(self, left, top, width, height):
        """The screen's pixels in a rectangle, which must lie on the screen."""
        # GetImage of the root in ZPixmap format: 4 bytes a pixel, blue, green, red, unused.
        self._request(73, 2, struct.pack("<IhhHHI", self.root, left, top, width, height,
                                         0xFFFFFFFF))
        data = self._reply()[32:32 + width * height * 4]
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return Image(width, height, bytes(rgb))

    def viewable_windows(self, title):
        """Viewable children of the root whose _NET_WM_NAME is title (windows that a window
        manager has put in frames are not among them)."""
        self._request(15, 0, struct.pack("<I", self.root))  # QueryTree
        reply = self._reply()
        count = struct.unpack_from("<H", reply, 16)[0]
        children = struct.unpack_from(f"<{count}I", reply, 32)
        if self._name_atom is None:
            self._name_atom = self.atom("_NET_WM_NAME")
        name_atom, found = self._name_atom, []
        wanted = title.encode()
        for window in children:
            self._request(3, 0, struct.pack("<I", window))  # GetWindowAttributes
            attributes = self._reply_or_none()
            if attributes is None or attributes[26] != 2:
                continue
            # GetProperty of any type, up to 256 bytes.
            self._request(20, 0, struct.pack("<IIIII", window, name_atom, 0, 0, 64))
            value = self._reply_or_none()
            if value is not None:
                length = struct.unpack_from("<I", value, 16)[0]
                if value[32:32 + length] == wanted:
                    found.append(window)
        return found


def inherited_env():
    """What the game takes from the test's own environment, as it would from a desktop session:
    a sanitizer build's options (suppressions, exit code) and the D-Bus session bus."""
    return {name: value for name, value in os.environ.items()
            if name.endswith("SAN_OPTIONS") or name == "DBUS_SESSION_BUS_ADDRESS"}


class GameProcess:
    """The game process, started with only the environment given (and a sanitizer build's
    options), its output kept among the artifacts."""

    def __init__(self, binary, artifacts):
        self.binary = binary
        self.stdout_path = os.path.join(artifacts, "game.stdout")
        self.stderr_path = os.path.join(artifacts, "game.stderr")
        self.process = None

    def start(self, env, arguments=()):
        """Starts the game with env, to which the test's own environment adds a sanitizer
        build's options and the session bus it runs in; a name that env maps to None is left
        out."""
        env = {name: value for name, value in dict(inherited_env(), **env).items()
               if value is not None}
        with open(self.stdout_path, "w") as out, open(self.stderr_path, "w") as err:
            self.process = subprocess.Popen([self.binary, *arguments], env=env,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err)

    def __exit__(self, *exc):
        stop_process(self.process)

    def _alive(self):
        if self.process.poll() is not None:
            raise Failure(f"the game ended unexpectedly with code {self.process.returncode}")
        return True


class Game(GameProcess):
    """The game process on a display, with its window."""

    def __init__(self, display, binary, env=None, arguments=()):
        super().__init__(binary, display.artifacts)
        self.display = display
        # Further environment, as a desktop session sets it for Qt (a scale factor, say).
        self.extra_env = env or {}
        # A command line, which the game should ignore.
        self.arguments = arguments
        self.window = None

    def __enter__(self):
        runtime = os.path.join(self.display.home, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.start(dict({"DISPLAY": self.display.name, "XDG_RUNTIME_DIR": runtime},
                        **self.extra_env), self.arguments)
        return self

    def windows(self, visible=True):
        """Window ids of the game process, optionally only the viewable ones."""
        args = ["search"] + (["--onlyvisible"] if visible else []) + ["--pid", self.process.pid]
        text = self.display.tool("xdotool", *[str(arg) for arg in args], check=False)
        return [int(word) for word in text.split()]

    def find_window(self, visible=True, timeout=WAIT_TIMEOUT):
        """Waits for the main window and returns its id. Polls briskly, so that the window is
        found within a few milliseconds of its creation."""

        def probe():
            self._alive()
            args = ["search"] + (["--onlyvisible"] if visible else []) + ["--name", f"^{TITLE}$"]
            found = self.display.tool("xdotool", *args, check=False).split()
            return int(found[0]) if found else None

        self.window = wait_until(probe, "the game window", timeout, interval=0.002)
        return self.window

    def geometry(self):
        return self.display.geometry(self.window)

    def prompts(self):
        """Viewable windows of the game titled as its end-of-game prompt."""
        return [window for window in self.windows()
                if self.display.window_name(window) == PROMPT_TITLE]

    def wait_prompt(self, timeout=WAIT_TIMEOUT):
        def probe():
            self._alive()
            return self.prompts()

        return wait_until(probe, "the end-of-game prompt", timeout, interval=0.05)[0]

    def wait_no_prompt(self, timeout=WAIT_TIMEOUT):
        wait_until(lambda: not self.prompts(), "the prompt to close", timeout, interval=0.05)

    def wait_exit(self, timeout=WAIT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game did not end within {timeout} s") from None

    def stderr(self):
        with open(self.stderr_path, errors="replace") as err:
            return err.read()

    def key(self, *keys):
        """Presses and releases keys in turn, to whatever window holds the focus."""
        self.display.xdotool("key", "--delay", 20, *keys)

    def focus(self):
        """Makes sure the main window holds the keyboard focus and, under a window manager, is
        the window the manager takes as active (which its key bindings act on)."""
        if self.display.window_manager:
            self.display.xdotool("windowactivate", "--sync", self.window)
            wait_until(lambda: self.display.active_window() == self.window,
                       "the window manager to take the game window as active", interval=0.05)
        wait_until(lambda: self.display.focused_window() == self.window,
                   "the game window to take the keyboard focus", interval=0.05)

