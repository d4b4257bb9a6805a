#!/usr/bin/env python3
"""End-to-end test of the harness itself, with no game: a service that ends at start-up (a window
manager command that exits, leaving a child behind) and one that never becomes ready each fail
within a bounded time, naming the service and quoting its log's last lines, and leave no process
of theirs running; a test that needs a tool the machine lacks exits with 77, naming it, with no
traceback."""

import os
import subprocess
import sys
import time

from display import WINDOW_MANAGERS, Display, Manager, WindowManager
from harness import Failure, group_gone, require, run_checks
from services import Service

# A window manager that starts a child, says why it gives up, and exits.
ENDS_AT_START = Manager("ends-at-start", ["sh", "-c", "sleep 600 & echo 'cannot manage: testing' "
                                         ">&2; exit 3"])
READY_TIMEOUT = 2
MISSING_TOOL = "ulvreth-no-such-tool"


class NeverReady(Service):
    """A program that runs on and never says it is ready."""

    name = "never-ready"
    tools = ("sh", "sleep")
    timeout = READY_TIMEOUT

    def command(self):
        return ["sh", "-c", "echo 'waiting forever'; sleep 600 & wait"]

    def ready(self):
        return False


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


def body(args, checks):
    if args.missing_tool:
        require(MISSING_TOOL)
    WINDOW_MANAGERS[ENDS_AT_START.name] = ENDS_AT_START
    with Display(args) as display:
        check_fails(checks, WindowManager(display, ENDS_AT_START.name),
                    "a window manager that exits at start-up", 5)
    check_fails(checks, NeverReady(args.artifacts, {"PATH": os.environ["PATH"]}),
                "a service that never becomes ready", READY_TIMEOUT + 3)
    checks.expect(group_gone(display.xvfb.process.pid), "no process of the X server is left")

    skipped = subprocess.run([sys.executable, "-B", __file__, args.binary, "--missing-tool",
                              "--artifacts", os.path.join(args.artifacts, "missing-tool")],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
    print(skipped.stdout + skipped.stderr, flush=True)
    checks.equal(skipped.returncode, 77, "exit code of a test that lacks a tool")
    checks.expect(f"skipped, missing {MISSING_TOOL}" in skipped.stdout
                  and "Traceback" not in skipped.stdout + skipped.stderr,
                  "it names the tool it lacks, with no traceback")


if __name__ == "__main__":
    run_checks("harness", body, lambda parser: parser.add_argument("--missing-tool",
                                                                   action="store_true"))
