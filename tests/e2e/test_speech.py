#!/usr/bin/env python3
"""End-to-end test of the speech service the screen reader's run speaks through, with no game:
a client's words reach the test's synthesizer as speech-dispatcher hands them on (markup gone,
fullwidth punctuation made plain); a wait for speech fails in bounded time once the service has
ended or while it no longer answers, naming it and quoting its logs; and nothing of it is left
running after it is stopped, however it ended."""

import os
import signal
import subprocess
import time

import processes
from constants import WAIT_TIMEOUT
from harness import Failure, group_gone, require, run_checks
from speech import SpeechDispatcher

# How long a wait for speech lasts here: only its bound is under test.
SHORT_WAIT = 2


def say(speech, text):
    """Has a client of the service say text, as spd-say does from a desktop's shell."""
    subprocess.run(["spd-say", "--wait", text],
                   env=dict(speech.env, SPEECHD_ADDRESS=speech.address),
                   stdin=subprocess.DEVNULL, capture_output=True, timeout=WAIT_TIMEOUT, check=True)


def expect_bounded_failure(checks, speech, what, within):
    """A wait for words that never come fails within `within` seconds, naming the synthesizer
    and the service's state and quoting its log."""
    started = time.monotonic()
    try:
        speech.heard.wait_for(lambda text: text == "never said", "the words never said",
                              speech.heard.mark(), SHORT_WAIT, speech.explain)
        message = None
    except Failure as failure:
        message = str(failure)
    took = time.monotonic() - started
    print(f"{what}: failed after {took:.1f} s with:\n{message}", flush=True)
    last_line = speech.log_tail().strip().splitlines()[-1]
    checks.expect(message is not None and message.startswith("the synthesizer did not say")
                  and "speech-dispatcher is" in message and last_line in message,
                  f"{what}: the wait fails naming the service and quoting its log")
    checks.expect(took < within, f"{what}: the wait fails within {within} s ({took:.1f} s)")


def module_pids(speech):
    """The processes of the service other than the server itself: its output module."""
    return {pid for pid, (parent, _, state) in processes.table().items()
            if parent == speech.process.pid and state != "Z"}


def body(args, checks):
    require("spd-say")
    env = {"PATH": os.environ["PATH"], "LANG": "C.UTF-8"}

    with SpeechDispatcher(args.artifacts, args.home, env) as speech:
        mark = speech.heard.mark()
        say(speech, "Sorry，<row> & column？")
        checks.equal(speech.heard.since(mark), ["Sorry,<row> & column?"],
                     "what reached the synthesizer")
        speech.process.send_signal(signal.SIGSTOP)
        expect_bounded_failure(checks, speech, "a service that stopped answering",
                               SHORT_WAIT + 1)
        checks.expect("is stopped" in speech.explain(), "the service is said to be stopped")
        modules = module_pids(speech)
        checks.expect(bool(modules), f"the service runs its output module ({sorted(modules)})")
    checks.expect(group_gone(speech.process.pid) and not any(
        os.path.exists(f"/proc/{pid}") for pid in modules),
        "nothing of a stopped service is left running")

    with SpeechDispatcher(args.artifacts, args.home, env) as speech:
        modules = module_pids(speech)
        os.kill(speech.process.pid, signal.SIGKILL)
        expect_bounded_failure(checks, speech, "a service that died", 1)
    checks.expect(not any(os.path.exists(f"/proc/{pid}") for pid in modules),
                  "the output module of a service that died is not left running")


if __name__ == "__main__":
    run_checks("speech", body)
