"""The runner and the waits of the end-to-end tests. run_checks parses a test's command line,
gives it a folder for its artifacts and a temporary home, runs it and exits with its verdict:
0, 1 for a failed check (a missing file among them), 77 (skipped) naming a tool the machine
lacks, and ends whatever the test left running (processes.py). Checks collects the outcome
of every check. eventually(...) is the one wait: for a condition, saying what it waits for;
pause(...) is the one pause, before a check that nothing happens, where no event can be awaited.
ScreenSource is the base of what tests take pictures of; LinePipe feeds a program lines.
The test's environment is its own (own_environment): a desktop session's variables are removed
from it and its home, config, cache and data folders lie in the test's temporary home."""

import argparse
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import processes
from constants import SKIPPED, WAIT_TIMEOUT


# What a desktop session sets for its programs (Qt's scaling and theme, XDG folders and desktop,
# its buses, displays): no program a test starts reads them, unless the test sets one itself.
SESSION_PREFIXES = ("QT_", "XDG_", "DBUS_", "AT_SPI_", "GTK_", "GDK_", "KDE_", "GNOME_",
                    "FONTCONFIG_", "WAYLAND_")
SESSION_NAMES = ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DESKTOP_SESSION")
TMP_RECORD = "ULVRETH_E2E_TMP_RECORD"
OWN_FOLDERS = {"XDG_CONFIG_HOME": "config", "XDG_CACHE_HOME": "cache", "XDG_DATA_HOME": "data"}


class Failure(AssertionError):
    """A check of the program failed, or something it needs did not come in time."""


class Skip(Exception):
    """The machine lacks something a test needs."""


class DeadlinePassed(BaseException):
    """The test's own deadline passed: it ends, cleaning up, before its runner kills it. No
    handler of Failure or Exception stops it."""


def require(*tools):
    """Skips the test unless every tool is on the PATH (or, given as a path, executable)."""
    missing = [tool for tool in tools
               if not (os.access(tool, os.X_OK) if "/" in tool else shutil.which(tool))]
    if missing:
        raise Skip(f"missing {', '.join(missing)}")


def own_environment(home):
    """Makes this process's environment the test's own: the session's variables removed, HOME
    and the XDG config, cache, data and runtime folders in home; returns the runtime folder."""
    for name in list(os.environ):
        if name.startswith(SESSION_PREFIXES) or name in SESSION_NAMES:
            del os.environ[name]
    os.environ["HOME"] = home
    for name, folder in dict(OWN_FOLDERS, XDG_RUNTIME_DIR="runtime").items():
        os.environ[name] = os.path.join(home, folder)
        os.mkdir(os.environ[name], 0o700)
    return os.environ["XDG_RUNTIME_DIR"]


HOME_PREFIX = "ulvreth-e2e-"
# The deepest socket a test makes below its home (a session bus's), and the longest path a socket
# can have (sun_path, less its terminating NUL).
SOCKET_BELOW_HOME = len("/runtime/ulvreth-bus-12345678/socket")
SOCKET_PATH_MAX = 107


def home_parent():
    """Where a test's home is made: the temporary folder the test command gives, unless a build
    folder's long path would make the sockets in the home too long to bind; /tmp then."""
    given = tempfile.gettempdir()
    home = os.path.join(given, HOME_PREFIX + "12345678")
    return given if len(home) + SOCKET_BELOW_HOME <= SOCKET_PATH_MAX else "/tmp"


def made_in_tmp(*paths):
    """Records paths that a program of the test has made in /tmp, where the temporary folder the
    test command gives cannot hold them, in the file ULVRETH_E2E_TMP_RECORD names (if any), each
    with what tells it from a later file of that path (device:inode:change time, as stat -c
    %d:%i:%Z gives it): the test command checks at its end that none is left."""
    record = os.environ.get(TMP_RECORD)
    if not record:
        return
    with open(record, "a") as out:
        for path in paths:
            with contextlib.suppress(FileNotFoundError):
                info = os.lstat(path)
                out.write(f"{info.st_dev}:{info.st_ino}:{int(info.st_ctime)} {path}\n")


def test_env():
    """What every program a test starts takes from it: its PATH, home and folders, and the
    temporary folder the test command gives."""
    names = ("PATH", "HOME", "TMPDIR", *OWN_FOLDERS)
    return {name: os.environ[name] for name in names if name in os.environ}


def eventually(condition, what, timeout=WAIT_TIMEOUT, interval=0.02, show=None):
    """Calls condition until it returns something truthy, and returns that. After timeout it
    fails saying what it waited for and, with show, what show() says is there instead."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            now = f"; instead: {show()}" if show is not None else ""
            raise Failure(f"timed out after {timeout} s waiting for {what}{now}")
        time.sleep(interval)


def pause(seconds):
    """Waits before a check that something did not happen: no event marks its absence."""
    time.sleep(seconds)


def group_gone(pgid):
    """Whether no process of a process group runs (a zombie waiting to be reaped has ended)."""
    return not any(group == pgid and state != "Z"
                   for _, group, state in processes.table().values())


def stop_process(process, grace=3, mark=None):
    """Ends a process this harness started with every process beneath it, in its process group
    or carrying its mark (processes.members): SIGTERM, then SIGKILL; always reaps it. Fails
    naming those that would not end even so."""
    if process is None:
        return
    left = processes.end(lambda: processes.members(process.pid, mark), grace,
                         owned={process.pid})
    processes.reap(processes.members(process.pid, mark, ended=True), owned={process.pid})
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        left.add(process.pid)
    if left:
        raise Failure(f"processes {sorted(left)} of {process.args[0]} would not end")


class LinePipe:
    """A program the test feeds one line at a time on its standard input; with replies, each
    line's answer is the line it writes back."""

    def __init__(self, argv, env=None, replies=False):
        self.name, self.replies = argv[0], replies
        self.process = subprocess.Popen(argv, env=env, text=True, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE if replies else subprocess.DEVNULL)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.stdin.close()
        stop_process(self.process)

    def send(self, line):
        if self.process.poll() is not None:
            raise Failure(f"{self.name} ended with code {self.process.returncode}")
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip() if self.replies else None


class ScreenSource:
    """Something a test takes pictures of (a screen, a window's pixels, a compositor's output):
    picture() gives an xclient.Image; screenshot(label) takes one and, labelled, keeps it as PNG
    among self.artifacts, numbered in the order taken across the test."""

    shots = 0

    def screenshot(self, label=None):
        image = self.picture()
        if label is not None:
            self.keep(image, label)
        return image

    def keep(self, image, label):
        ScreenSource.shots += 1
        image.save_png(os.path.join(self.artifacts, f"{ScreenSource.shots:02d}-{label}.png"))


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

    def eventually(self, probe, expected, what, timeout=WAIT_TIMEOUT):
        """A check that probe() comes to return expected (a window manager may take a moment
        to apply a change); records what it returned at the timeout otherwise."""
        try:
            eventually(lambda: probe() == expected, what, timeout, interval=0.05)
        except Failure:
            pass
        return self.equal(probe(), expected, what)

    def finish(self):
        if self.failures:
            print(f"{self.name}: {len(self.failures)} check(s) failed", flush=True)
            return 1
        print(f"{self.name}: all checks passed", flush=True)
        return 0


def deadline_passed(*_):
    raise DeadlinePassed()


def run_checks(name, body, add_arguments=None, tools=()):
    """Parses the common arguments (and those add_arguments(parser) adds), runs body(args,
    checks) and exits with its verdict. name is a string or made from the arguments. The test is
    skipped, saying why, when a tool (tools, or made from the arguments) or anything a service
    needs is missing; with --deadline, it stops once that many seconds have passed, cleaning up
    as it does at its end. args.home is a temporary home folder, args.runtime its XDG runtime
    folder, args.manager the window manager to run (openbox with --wm)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--wm", action="store_true", help="run under openbox")
    parser.add_argument("--artifacts")
    parser.add_argument("--deadline", type=float,
                        help="seconds after which the test stops, cleaning up after itself")
    if add_arguments is not None:
        add_arguments(parser)
    args = parser.parse_args()
    args.width, args.height = (int(part) for part in args.size.split("x"))
    # The window manager the test's display runs under, if any.
    args.manager = "openbox" if args.wm else getattr(args, "manager", None)
    name = name(args) if callable(name) else name
    args.artifacts = args.artifacts or os.path.join(os.getcwd(), "e2e-artifacts", name)
    shutil.rmtree(args.artifacts, ignore_errors=True)
    os.makedirs(args.artifacts)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(124))  # clean up on CTest's timeout
    if args.deadline:
        signal.signal(signal.SIGALRM, deadline_passed)
        signal.setitimer(signal.ITIMER_REAL, args.deadline)
    processes.adopt_orphans()
    checks = Checks(f"{name} {args.size}" + (" openbox" if args.wm else ""))
    try:
        with tempfile.TemporaryDirectory(prefix=HOME_PREFIX, dir=home_parent()) as home:
            if os.path.dirname(home) != tempfile.gettempdir():
                made_in_tmp(home)
            args.home, args.runtime = home, own_environment(home)
            try:
                require(*(tools(args) if callable(tools) else tools))
                body(args, checks)
            except Failure as failure:
                checks.expect(False, f"aborted: {failure}")
            except FileNotFoundError as error:  # a missing tool is a Skip, raised by require
                checks.expect(False, f"aborted: no such file {error.filename}")
            except DeadlinePassed:
                checks.expect(False, f"aborted: the test's deadline of {args.deadline:g} s passed")
            finally:
                signal.setitimer(signal.ITIMER_REAL, 0)
                for left in processes.sweep():
                    print(f"ended at the test's end, still running: {left}", flush=True)
    except Skip as skip:
        print(f"{name}: skipped, {skip}", flush=True)
        sys.exit(SKIPPED)
    print(f"screenshots in {args.artifacts}", flush=True)
    sys.exit(checks.finish())
