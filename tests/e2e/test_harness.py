#!/usr/bin/env python3
"""End-to-end test of the harness itself, with no game: a service that ends at start-up (a window
manager command that exits, leaving a child behind) and one that never becomes ready each fail
within a bounded time, naming the service and quoting its log's last lines, and leave no process
of theirs running; a service that ignores SIGTERM and starts a daemon that leaves its process
group and its parent and ignores SIGTERM too leaves nothing running once stopped, nor does a
test that leaves such a daemon behind once it ends, while another program in the process group the
test leads (a pipeline's tee) is left running; a test that needs a tool the machine lacks exits
with 77, naming it, with no traceback, and one that misses a file fails naming it."""

import os
import subprocess
import sys
import time

import processes
from display import WINDOW_MANAGERS, Display, Manager, WindowManager
from constants import WAIT_TIMEOUT
from harness import Failure, eventually, group_gone, require, run_checks, stop_process
from services import Service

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


def run_case(args, case):
    """This test run again for one case, as the leader of a process group that another program
    of this test's joins, as a pipeline's tee joins the group of the command run by hand; its
    completed process and whether that other program outlived it."""
    command = [sys.executable, "-B", __file__, args.binary, "--case", case,
               "--artifacts", os.path.join(args.artifacts, case)]
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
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


if __name__ == "__main__":
    run_checks("harness", body, lambda parser: parser.add_argument(
        "--case", choices=("missing-tool", "missing-file", "left-daemon")))
