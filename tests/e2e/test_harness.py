#!/usr/bin/env python3
"""End-to-end test of the harness itself, with no game: a service that ends at start-up (a window
manager command that exits, leaving a child behind) and one that never becomes ready each fail
within a bounded time, naming the service and quoting its log's last lines, and leave no process
of theirs running; a service that ignores SIGTERM and starts a daemon that leaves its process
group and its parent and ignores SIGTERM too leaves nothing running once stopped, nor does a
test that leaves such a daemon behind once it ends, while another program in the process group the
test leads (a pipeline's tee) is left running; a test that needs a tool the machine lacks exits
with 77, naming it, with no traceback, and one that misses a file fails naming it. Run from a
desktop session's environment (its session bus, Qt's scaling, theme and logging rules, a home with
a fontconfig file), a test's game opens at its own size on a bus of the test's own, prints
nothing, never connects to the session's bus (as its monitor shows) and writes nothing into the
session's folders."""

import os
import re
import subprocess
import sys
import time

import processes
from display import WINDOW_MANAGERS, Display, Game, Manager, WindowManager, file_id
from constants import WAIT_TIMEOUT, WINDOW_SIZE
from harness import (Failure, eventually, group_gone, require, run_checks, stop_process,
                     test_env)
from services import Service, SessionBus

# A window manager that starts a child, says why it gives up, and exits.
ENDS_AT_START = Manager("ends-at-start", ["sh", "-c", "sleep 600 & echo 'cannot manage: testing' "
                                         ">&2; exit 3"])
READY_TIMEOUT = 2
MISSING_TOOL = "ulvreth-no-such-tool"
MISSING_FILE = "/nonexistent/ulvreth-no-such-file"


class NeverReady(Service):
    """A program that runs on and never says it is ready."""

    name = "never-ready"
    tools = ("sh", "sleep")
    timeout = READY_TIMEOUT

    def command(self):
        return ["sh", "-c", "echo 'waiting forever'; sleep 600 & wait"]

    def ready(self):
        return False


# Starts a daemon as programs start one: forked twice, in a session of its own, ignoring SIGTERM;
# its pid written to the file named by the script's first argument.
DAEMON = "(setsid sh -c 'trap \"\" TERM; echo $$ > \"$1\"; exec sleep infinity' daemon \"$0\" &)"


class DaemonStarter(Service):
    """A program that ignores SIGTERM and starts a daemon; ready once the daemon runs."""

    name = "daemon-starter"
    tools = ("sh", "setsid", "sleep")

    def __init__(self, artifacts, env, pid_file):
        super().__init__(artifacts, env)
        self.pid_file = pid_file

    def command(self):
        return ["sh", "-c", f"trap '' TERM; {DAEMON}; exec sleep infinity", self.pid_file]

    def ready(self):
        with open(self.pid_file, "a+") as written:
            written.seek(0)
            text = written.read()
        return int(text) if text.endswith("\n") else None


def gone(pid):
    """Whether a process has ended and been reaped."""
    return not os.path.exists(f"/proc/{pid}")


def check_daemon(checks, args):
    """Stopping a service ends its daemon too, and reaps it."""
    starter = DaemonStarter(args.artifacts, {"PATH": os.environ["PATH"]},
                            os.path.join(args.home, "daemon.pid"))
    started = time.monotonic()
    with starter:
        daemon = starter.readiness
        parent, group, _ = processes.table()[daemon]
        checks.expect(parent == os.getpid() and group != starter.process.pid,
                      "the daemon left its service's process group and parent")
    took = time.monotonic() - started
    checks.expect(gone(daemon) and gone(starter.process.pid),
                  "no process of a service that started a daemon is left, both ignoring SIGTERM")
    checks.expect(took < 10, f"it is stopped within 10 s ({took:.1f} s)")


def check_fails(checks, service, what, within):
    """Entering service fails within `within` seconds naming it and quoting its log, and its
    process group is gone after."""
    started = time.monotonic()
    message = None
    try:
        with service:
            pass
    except Failure as failure:
        message = str(failure)
    took = time.monotonic() - started
    print(f"{what}: failed after {took:.1f} s with:\n{message}", flush=True)
    tail = service.log_tail().strip()
    checks.expect(message is not None and message.startswith(service.log_name)
                  and tail in message and tail != "(empty)",
                  f"{what} fails naming {service.log_name} and quoting its log's last lines")
    checks.expect(took < within, f"{what} fails within {within} s ({took:.1f} s)")
    checks.expect(service.process is not None and group_gone(service.process.pid),
                  f"no process of {what} is left")


# A desktop session's folders: Qt's logging rules turning every category on, a fontconfig file.
DESKTOP_FILES = {
    "config/QtProject/qtlogging.ini": "[Rules]\n*=true\n",
    ".config/fontconfig/fonts.conf": "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                     "<dir>/nonexistent/ulvreth-fonts</dir>\n</fontconfig>\n",
}


class Monitor(Service):
    """dbus-monitor on a bus, logging the bus's NameOwnerChanged signals: one for each
    connection made; ready once it has become a monitor, when it logs the loss of its name."""

    name = "dbus-monitor"
    tools = ("dbus-monitor",)

    def __init__(self, artifacts, env, bus):
        super().__init__(artifacts, env)
        self.bus = bus

    def command(self):
        return ["dbus-monitor", "--address", self.bus.address,
                "type='signal',member='NameOwnerChanged'"]

    def ready(self):
        with open(self.log_path, errors="replace") as log:
            return "member=NameLost" in log.read()

    def connections(self):
        """The unique names of the connections made so far."""
        with open(self.log_path, errors="replace") as log:
            messages = re.split(r"^(?=\S)", log.read(), flags=re.M)
        return {name for message in messages if "member=NameOwnerChanged" in message
                for name in re.findall(r'string "(:[0-9.]+)"', message)}


def folder_state(root):
    """Every file and folder under root with its size and modification time."""
    found = {}
    for folder, names, files in os.walk(root):
        for name in names + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            found[os.path.relpath(path, root)] = (info.st_size, info.st_mtime_ns)
    return found


def check_desktop_session(checks, args):
    """A test run from a desktop session's environment leaves the session alone."""
    desktop = os.path.join(args.home, "desktop")
    for name, text in DESKTOP_FILES.items():
        os.makedirs(os.path.dirname(os.path.join(desktop, name)), exist_ok=True)
        with open(os.path.join(desktop, name), "w") as out:
            out.write(text)
    with SessionBus(args.artifacts, test_env(), "sentinel-bus") as sentinel, \
            Monitor(args.artifacts, test_env(), sentinel) as monitor:
        # A connection of the test's own shows that the monitor sees one.
        sentinel.call("ListNames")
        eventually(monitor.connections, "the monitor to log a connection to the session's bus")
        before, files = monitor.connections(), folder_state(desktop)
        session = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=sentinel.address, HOME=desktop,
                       XDG_CONFIG_HOME=os.path.join(desktop, "config"), QT_SCALE_FACTOR="2",
                       QT_QPA_PLATFORMTHEME="gtk3", XDG_CURRENT_DESKTOP="GNOME")
        ran, _ = run_case(args, "game", session)
        checks.equal(ran.returncode, 0, "exit code of a game's test run from a desktop session")
        # Asked last: any connection the game made has been logged by now.
        sentinel.call("ListNames")
        eventually(lambda: monitor.connections() - before, "the monitor to log the test's call")
        checks.equal(len(monitor.connections() - before), 1,
                     "connections to the session's bus while the test ran and after, the "
                     "test's own call's alone")
    checks.equal(folder_state(desktop), files, "the session's folders after the test")


def run_game_case(args, checks):
    """The game opens at its own size on the test's own bus, closes with 0 and prints nothing."""
    with Display(args) as display, Game(display, args.binary) as game:
        window = game.find_window()
        eventually(lambda: game.alive() and game.process.pid in game.bus.client_pids(),
                   "the game to connect to its session bus", interval=0.1)
        checks.equal(game.geometry()[2:], (WINDOW_SIZE, WINDOW_SIZE), "the window's size")
        display.request_close(window)
        checks.equal(game.wait_exit(), 0, "exit code after closing the window")
        checks.equal(game.output(), "", "the game's output")


def lock_holder(number):
    """The pid an X display's lock file names, or None."""
    try:
        with open(f"/tmp/.X{number}-lock") as text:
            return int(text.read().strip())
    except (OSError, ValueError):
        return None


def socket_id(number):
    """What tells an X display's socket from another made later at the same path (an inode
    alone does not: a server started meanwhile by a parallel test may reuse it), or None."""
    found = file_id(f"/tmp/.X11-unix/X{number}")
    return found and f"{found[1]}.{found[2]}"


def check_deadline(checks, args):
    """A test whose deadline passes, its X server killed, fails saying so and leaves no folder,
    process, lock file or socket behind."""
    ran, _ = run_case(args, "deadline", extra=["--deadline", "3"])
    checks.expect(ran.returncode == 1
                  and "aborted: the test's deadline of 3 s passed" in ran.stdout,
                  "a test past its deadline fails, saying so")
    found = re.search(r"^left: (\S+) (\d+) (\d+) (\d+) (\S+)$", ran.stdout, re.M)
    if not checks.expect(found is not None, "it names what it made"):
        return
    home, server, number, bus, socket = found.groups()
    checks.expect(not os.path.exists(home), "its home is removed")
    checks.expect(gone(int(server)) and gone(int(bus)), "its X server and bus are ended")
    checks.expect(lock_holder(number) != int(server) and socket_id(number) != socket,
                  "the lock file and socket of its killed X server are removed")


def run_case(args, case, env=None, extra=()):
    """This test run again for one case, as the leader of a process group that another program
    of this test's joins, as a pipeline's tee joins the group of the command run by hand; its
    completed process and whether that other program outlived it."""
    command = [sys.executable, "-B", __file__, args.binary, "--case", case,
               "--artifacts", os.path.join(args.artifacts, case), *extra]
    child = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True, process_group=0)
    other = subprocess.Popen(["sleep", "600"], process_group=child.pid)
    try:
        out, err = child.communicate(timeout=60)
        outlived = other.poll() is None
    finally:
        stop_process(other)
        stop_process(child)
    ran = subprocess.CompletedProcess(command, child.returncode, out, err)
    print(ran.stdout + ran.stderr, flush=True)
    return ran, outlived


def check_cases(checks, args):
    """A missing tool skips, a missing file fails, and a daemon left behind is ended."""
    skipped, _ = run_case(args, "missing-tool")
    checks.equal(skipped.returncode, 77, "exit code of a test that lacks a tool")
    checks.expect(f"skipped, missing {MISSING_TOOL}" in skipped.stdout
                  and "Traceback" not in skipped.stdout + skipped.stderr,
                  "it names the tool it lacks, with no traceback")

    failed, _ = run_case(args, "missing-file")
    checks.equal(failed.returncode, 1, "exit code of a test that misses a file")
    checks.expect(f"aborted: no such file {MISSING_FILE}" in failed.stdout
                  and "Traceback" not in failed.stdout + failed.stderr,
                  "it names the file it misses, with no traceback")

    left, outlived = run_case(args, "left-daemon")
    with open(os.path.join(args.artifacts, "left-daemon", "daemon.pid")) as written:
        daemon = int(written.read())
    checks.equal(left.returncode, 0, "exit code of a test that leaves a daemon behind")
    checks.expect(gone(daemon) and "still running: sleep infinity" in left.stdout,
                  "the daemon it left is ended as it ends, and named")
    checks.expect(outlived, "another program in the process group it leads is left running")


def run_case_body(args, checks):
    if args.case == "missing-tool":
        require(MISSING_TOOL)
    elif args.case == "missing-file":
        open(MISSING_FILE).close()
    elif args.case == "deadline":
        with Display(args) as display, SessionBus(args.artifacts, test_env()) as bus:
            print(f"left: {args.home} {display.xvfb.process.pid} {display.number} "
                  f"{bus.process.pid} {socket_id(display.number)}", flush=True)
            display.xvfb.kill()
            eventually(lambda: False, "nothing: the test's deadline", timeout=WAIT_TIMEOUT * 10)
    elif args.case == "game":
        run_game_case(args, checks)
    elif args.case == "left-daemon":
        subprocess.run(["sh", "-c", DAEMON, os.path.join(args.artifacts, "daemon.pid")],
                       stdin=subprocess.DEVNULL, timeout=WAIT_TIMEOUT, check=True)
        eventually(lambda: os.path.exists(os.path.join(args.artifacts, "daemon.pid")),
                   "the daemon to start")
        me = os.getpid()
        eventually(lambda: any(group == me and pid != me
                               for pid, (_, group, _) in processes.table().items()),
                   "another program to join the test's process group")


def body(args, checks):
    if args.case is not None:
        run_case_body(args, checks)
        return
    WINDOW_MANAGERS[ENDS_AT_START.name] = ENDS_AT_START
    with Display(args) as display:
        check_fails(checks, WindowManager(display, ENDS_AT_START.name),
                    "a window manager that exits at start-up", 5)
    check_fails(checks, NeverReady(args.artifacts, {"PATH": os.environ["PATH"]}),
                "a service that never becomes ready", READY_TIMEOUT + 3)
    checks.expect(group_gone(display.xvfb.process.pid), "no process of the X server is left")
    check_daemon(checks, args)
    check_cases(checks, args)
    check_desktop_session(checks, args)
    check_deadline(checks, args)


if __name__ == "__main__":
    run_checks("harness", body, lambda parser: parser.add_argument(
        "--case", choices=("missing-tool", "missing-file", "left-daemon", "game", "deadline")))
