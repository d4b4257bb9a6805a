"""The base of every process an end-to-end test starts around the game (an X server, a window
manager, a Wayland compositor, a D-Bus bus, AT-SPI's bus): a Service declares the tools it needs
(a test whose service lacks one is skipped, naming it), its command and environment, and how it
knows it is ready; it logs to <artifacts>/<name>.log, runs in a process group of its own and
carries a mark in its environment, by which it is stopped with every process it started, even a
daemon gone from its group (processes.py): nothing it started outlives it. One that ends or does
not become ready in time fails the test with its name and the last lines of its log.
A new one subclasses Service (name, tools, command(), ready()) and is entered in the test's
ExitStack or with-statement. Also here: the D-Bus session bus and AT-SPI's bus, the services of a
desktop session."""

import os
import re
import select
import signal
import subprocess
import tempfile

import processes
from constants import SERVICE_TIMEOUT, WAIT_TIMEOUT
from harness import Failure, eventually, require, stop_process

LOG_LINES = 15


class Service:
    """One process around the game. Subclasses give name, tools, command() and ready(), and may
    give env, cwd, pass_fds and prepare(); entering starts it and waits until ready() returns
    something truthy (kept as self.readiness), leaving stops it."""

    name = "service"
    tools = ()
    timeout = SERVICE_TIMEOUT
    interval = 0.05

    def __init__(self, artifacts, env, log_name=None):
        self.artifacts, self.env = artifacts, env
        self.log_name = log_name or self.name
        self.log_path = os.path.join(artifacts, f"{self.log_name}.log")
        self.process = None
        self.cwd, self.pass_fds = None, ()

    def command(self):
        raise NotImplementedError

    def prepare(self):
        """Called before the start: config files, pipes."""

    def started(self):
        """Called once the process runs: the parent's ends of pipes are closed here."""

    def ready(self):
        return True

    def __enter__(self):
        require(*self.tools)
        self.prepare()
        self.mark = processes.new_mark()
        env = dict(os.environ if self.env is None else self.env, **{processes.MARK: self.mark})
        try:
            with open(self.log_path, "w") as log:
                self.process = subprocess.Popen(self.command(), env=env, cwd=self.cwd,
                                                pass_fds=self.pass_fds, start_new_session=True,
                                                stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            self.started()
        try:
            self.readiness = eventually(self._probe, f"{self.log_name} to be ready",
                                        self.timeout, self.interval)
        except BaseException as error:
            self.stop()
            if isinstance(error, Failure):
                raise Failure(f"{self.log_name} did not start: {error}\n"
                              f"the last lines of {self.log_path}:\n{self.log_tail()}") from None
            raise
        return self

    def _probe(self):
        return self.alive() and self.ready()

    def alive(self):
        """True while it runs; fails once it has ended."""
        if self.process.poll() is not None:
            raise Failure(f"{self.log_name} ended with code {self.process.returncode}")
        return True

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        stop_process(self.process, mark=self.mark)

    def kill(self):
        """Ends it at once, as a crash would."""
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait(WAIT_TIMEOUT)

    def log_tail(self):
        with open(self.log_path, errors="replace") as log:
            return "".join(log.readlines()[-LOG_LINES:]) or "(empty)"


class PipeLine:
    """A pipe on which a starting program writes one line when it is ready (Xvfb's display
    number, dbus-daemon's address), read without blocking."""

    def __init__(self):
        self.read_end, self.write_end = os.pipe()
        self.text, self.whole = b"", None

    def close_write_end(self):
        os.close(self.write_end)

    def line(self):
        """The line once it is whole, else None."""
        while self.whole is None and select.select([self.read_end], [], [], 0)[0]:
            chunk = os.read(self.read_end, 256)
            self.text += chunk
            if not chunk or self.text.endswith(b"\n"):
                os.close(self.read_end)
                self.whole = self.text.decode().strip()
        return self.whole or None


class LineService(Service):
    """A service that writes one line on a pipe (self.pipe.write_end, passed to it) once it is
    ready; the line is its readiness."""

    def prepare(self):
        self.pipe = PipeLine()
        self.pass_fds = (self.pipe.write_end,)

    def started(self):
        self.pipe.close_write_end()

    def ready(self):
        return self.pipe.line()


# A session bus's configuration: its socket in a folder of the test's runtime folder, services
# activated from the standard folders as on a desktop.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class SessionBus(LineService):
    """A D-Bus session bus of the test's own (dbus-daemon), with its configuration and socket in
    a temporary folder removed when it stops; ready once it gives its address."""

    name = "dbus-daemon"
    tools = ("dbus-daemon", "dbus-send")

    def prepare(self):
        super().prepare()
        self.folder = tempfile.TemporaryDirectory(prefix="ulvreth-bus-",
                                                  dir=os.environ.get("XDG_RUNTIME_DIR"))
        self.config = os.path.join(self.folder.name, "session.conf")
        with open(self.config, "w") as out:
            out.write(BUS_CONFIG.format(socket=os.path.join(self.folder.name, "socket")))

    def command(self):
        return ["dbus-daemon", f"--config-file={self.config}", "--nofork", "--nopidfile",
                f"--print-address={self.pipe.write_end}"]

    def stop(self):
        try:
            super().stop()
        finally:
            self.folder.cleanup()

    @property
    def address(self):
        return self.readiness

    def call(self, method, *arguments, address=None, destination="org.freedesktop.DBus",
             path="/org/freedesktop/DBus"):
        """The reply's text of a method call on this bus (or another one at address), by default
        to the bus itself; None when it failed."""
        result = subprocess.run(
            ["dbus-send", f"--bus={address or self.address}", "--print-reply",
             f"--dest={destination}", path, f"{destination}.{method}", *arguments],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=WAIT_TIMEOUT)
        return result.stdout if result.returncode == 0 else None

    def client_pids(self, address=None):
        """Process ids of the clients of this bus (or of the one at address)."""
        names = re.findall(r'string "(:[0-9.]+)"', self.call("ListNames", address=address) or "")
        replies = (self.call("GetConnectionUnixProcessID", f"string:{name}", address=address)
                   for name in names)
        return {int(re.search(r"uint32 (\d+)", reply).group(1)) for reply in replies if reply}



class AccessibilityBus(Service):
    """AT-SPI's bus, as a desktop session starts it: its launcher on a session bus, which
    answers for org.a11y.Bus, saying from the start that a screen reader runs where asked to (as
    on a desktop whose screen reader is turned on); ready once it gives the address of the
    accessibility bus."""

    name = "at-spi-bus-launcher"
    LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
    tools = (LAUNCHER,)

    def __init__(self, artifacts, env, session_bus, screen_reader=False):
        super().__init__(artifacts, dict(env, DBUS_SESSION_BUS_ADDRESS=session_bus.address))
        self.session_bus, self.screen_reader = session_bus, screen_reader

    def command(self):
        return [self.LAUNCHER, "--launch-immediately"] + ["--screen-reader=1"] * self.screen_reader

    def ready(self):
        # Asked before the launcher owns its name, the bus would start another launcher.
        owned = self.session_bus.call("NameHasOwner", "string:org.a11y.Bus")
        if not owned or "true" not in owned:
            return None
        reply = self.session_bus.call("GetAddress", destination="org.a11y.Bus",
                                      path="/org/a11y/bus")
        found = re.search(r'string "([^"]+)"', reply or "")
        self.address = found.group(1) if found else None
        return self.address
