"""Speech as a service of the test: speech-dispatcher with a configuration, a socket and a home of
the test's own, speaking through the one output module speech_module.py, which needs no sound
device and writes what reaches it to a file. The machine's speech modules, sound server and
settings play no part; nothing else can start another server for the test's clients
(DisableAutoSpawn), and the server's own try at a sound device finds none (PULSE_SERVER names a
socket where nothing listens). Heard is what a test hears, one utterance after another, from
here or from a screen reader's log."""

import json
import os
import shlex
import socket
import sys
import threading
import time

import processes
from harness import Failure
from services import LOG_LINES, Service

MODULE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speech_module.py")


class Heard:
    """Utterances in the order heard, added by a reader thread or fetched by poll() while
    waiting; alive() fails once their source has ended."""

    def __init__(self, name):
        self.name = name
        self.said = []
        self.lock = threading.Condition()

    def add(self, utterance):
        with self.lock:
            self.said.append(utterance)
            self.lock.notify_all()

    def poll(self):
        """Fetches what has come since the last look."""

    def alive(self):
        return True

    def mark(self):
        self.poll()
        with self.lock:
            return len(self.said)

    def since(self, mark):
        self.poll()
        with self.lock:
            return self.said[mark:]

    def wait_for(self, wanted, what, since, timeout, explain=lambda: ""):
        """The first utterance from mark `since` on that wanted(utterance) accepts. Fails after
        timeout, or once the source has ended, quoting what was heard and explain()."""
        deadline = time.monotonic() + timeout
        while True:
            self.poll()
            with self.lock:
                for line in self.said[since:]:
                    if wanted(line):
                        return line
                left = deadline - time.monotonic()
                if left <= 0 or not self.alive():
                    heard = "\n".join(self.said[since:]) or "nothing"
                    raise Failure(f"{self.name} did not say {what}; it said:\n{heard}"
                                  + explain())
                self.lock.wait(min(left, 0.05))


class Synthesizer(Heard):
    """What reached the speech module, read from its file."""

    def __init__(self, path, service):
        super().__init__("the synthesizer")
        self.path, self.service, self.offset = path, service, 0

    def poll(self):
        if not os.path.exists(self.path):
            return
        with open(self.path, "rb") as said:
            said.seek(self.offset)
            text = said.read()
        whole = text[:text.rfind(b"\n") + 1]
        self.offset += len(whole)
        for line in whole.decode().splitlines():
            self.add(json.loads(line)["text"])

    def alive(self):
        return self.service.process.poll() is None


class SpeechDispatcher(Service):
    """speech-dispatcher of the test's own, in the foreground; ready once it takes a connection
    on its socket. Clients reach it at address (SPEECHD_ADDRESS); heard is what its module was
    given."""

    name = "speech-dispatcher"
    tools = ("speech-dispatcher",)

    def __init__(self, artifacts, home, env):
        self.folder = os.path.join(home, "speech")
        self.config = os.path.join(self.folder, "config", "speech-dispatcher")
        self.socket = os.path.join(self.folder, "speechd.sock")
        self.logs = os.path.join(artifacts, "speech-dispatcher-logs")
        super().__init__(artifacts, dict(
            env, HOME=self.folder, XDG_CONFIG_HOME=os.path.dirname(self.config),
            XDG_CACHE_HOME=os.path.join(self.folder, "cache"),
            XDG_DATA_HOME=os.path.join(self.folder, "data"), XDG_RUNTIME_DIR=self.folder,
            PULSE_SERVER="unix:" + os.path.join(self.folder, "no-sound-server")))
        self.heard = Synthesizer(os.path.join(artifacts, "synthesizer.jsonl"), self)

    @property
    def address(self):
        return f"unix_socket:{self.socket}"

    @property
    def client_config(self):
        """The configuration folder (XDG_CONFIG_HOME) that makes a client's own try at starting
        a server come to nothing."""
        return os.path.dirname(self.config)

    def prepare(self):
        os.makedirs(os.path.join(self.config, "modules"), exist_ok=True)
        os.makedirs(self.logs, exist_ok=True)
        if os.path.exists(self.socket):  # left by a server of this test that was killed
            os.unlink(self.socket)
        open(self.heard.path, "w").close()
        module = os.path.join(self.folder, "sd_ulvreth")
        with open(module, "w") as out:
            out.write(f"#!/bin/sh\nexec {shlex.quote(sys.executable)} -B {shlex.quote(MODULE)} "
                      '"$@"\n')
        os.chmod(module, 0o755)
        module_config = os.path.join(self.config, "modules", "ulvreth.conf")
        with open(module_config, "w") as out:
            out.write(self.heard.path + "\n")
        with open(os.path.join(self.config, "speechd.conf"), "w") as out:
            out.write(f'CommunicationMethod "unix_socket"\n'
                      f'SocketPath "{self.socket}"\n'
                      f'LogLevel 3\nLogDir "{self.logs}"\n'
                      f'DisableAutoSpawn\n'
                      f'AudioOutputMethod "pulse"\n'
                      f'AddModule "ulvreth" "{module}" "{module_config}"\n'
                      f'DefaultModule ulvreth\n')

    def command(self):
        return ["speech-dispatcher", "--run-single", "--config-dir", self.config,
                "--timeout", "0", "--pid-file", os.path.join(self.folder, "speechd.pid")]

    def ready(self):
        with socket.socket(socket.AF_UNIX) as probe:
            try:
                probe.connect(self.socket)
            except OSError:
                return False
        return True

    def log_tail(self):
        server_log = os.path.join(self.logs, "speech-dispatcher.log")
        tail = super().log_tail()
        if os.path.exists(server_log):
            with open(server_log, errors="replace") as log:
                tail += (f"\nthe last lines of {server_log}:\n"
                         + "".join(log.readlines()[-LOG_LINES:]))
        return tail

    def explain(self):
        """What a failed wait for speech quotes of this service: its state and its logs."""
        if self.process.poll() is not None:
            state = f"ended with code {self.process.returncode}"
        else:
            state = {"T": "stopped", "t": "stopped", "Z": "ending"}.get(
                processes.table().get(self.process.pid, (0, 0, "R"))[2], "running")
        return f"\n{self.name} is {state}; the last lines of its log:\n{self.log_tail()}"
