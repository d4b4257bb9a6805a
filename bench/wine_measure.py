#!/usr/bin/python3
"""Start-up and memory of the Windows program under Wine, beside a stock Win32 window of its look.

On a private Xvfb and in a Wine prefix of its own (made once by wineboot, served by one persistent
wineserver for all runs, so that no run pays for Wine's own start), it alternates runs of the
game's .exe and of the stock window's (bench/windows/win32_stock_window.cpp), each round in the
other order, so that background load falls on all alike. A third program runs for reference: the
same stock window built with the game's application manifest, whose Common Controls 6 put
comctl32's STATIC control in place of user32's.

For each run it measures from outside the time from starting the process to its X window being
mapped, found by its title, and the resident memory (VmRSS) 2 s after the start of the program's
Linux processes: the .exe's own, and any other of the prefix running that .exe; not the shared
wineserver nor Wine's own services. Then it closes the window as a user would. It prints the
medians and the median of each round's ratio game / stock beside the target, and the same against
the reference.

It runs the 32-bit builds where this machine runs Wine's 32-bit loader, else the 64-bit ones. A
build folder holds the game in bin/ and both builds of the stock window in bench/bin/
(scripts/bench-windows.sh builds them). Run it with Debian's python3, which has python3-xlib.

Usage: bench/wine_measure.py [--win32 DIR] [--win64 DIR] [--rounds N] [--json FILE]
"""

import argparse
import datetime
import glob
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, error
from Xlib.display import Display
from Xlib.protocol import event as xevent

from measure import median, source_version, verdict
from private_x import Xvfb

RATIO_TARGET = 1.05
MEMORY_AT_S = 2.0
# What runs in each round: the name in the table, the .exe in the build folder, the window title.
PROGRAMS = (("game", "bin/ulvreth-2048.exe", "Ulvreth_2048"),
            ("stock Win32 window", "bench/bin/win32_stock_window.exe", "Stock_Win32_window"),
            ("reference, the stock window with the game's manifest",
             "bench/bin/win32_stock_window_manifest.exe", "Stock_Win32_window"))
LOADERS = {32: "/usr/lib/wine/wine", 64: "/usr/lib/wine/wine64"}
SERVERS = ("/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver32")
# Making a prefix registers hundreds of libraries; a window shows within seconds.
BOOT_TIMEOUT_S = 300
SHOW_TIMEOUT_S = 60
CLOSE_TIMEOUT_S = 30
# The game's font family answered by the CJK font installed for the tests, for both programs,
# as on a desktop set up for Chinese.
FONT_REPLACEMENTS = {"微软雅黑": "WenQuanYi Micro Hei", "Microsoft YaHei": "WenQuanYi Micro Hei"}


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--win32", default="build-bench-win32", help="the 32-bit build folder")
    parser.add_argument("--win64", default="build-bench-win64", help="the 64-bit build folder")
    parser.add_argument("--rounds", type=int, default=20,
                        help="rounds of one run of each program, in alternating order")
    parser.add_argument("--json", help="also write every raw figure to this file")
    return parser.parse_args()


def runs_32_bit():
    """Whether Wine's 32-bit loader runs here: some kernels refuse i386 programs."""
    try:
        return subprocess.run([LOADERS[32], "--version"], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60).returncode == 0
    except OSError:
        return False


def choose_build(args):
    """(bits, [.exe of each of PROGRAMS]), saying which and why."""
    bits = 32 if runs_32_bit() else 64
    folder = os.path.abspath(args.win32 if bits == 32 else args.win64)
    executables = [os.path.join(folder, path) for _, path, _ in PROGRAMS]
    for path in executables:
        if not os.path.isfile(path):
            raise SystemExit(f"missing {path}: build it first (scripts/bench-windows.sh does)")
    print(f"measuring the {bits}-bit builds in {folder}"
          + ("" if bits == 32 else f": {LOADERS[32]} does not run on this machine"),
          file=sys.stderr)
    return bits, executables


def registry_file(keys):
    """A .reg file of string values, UTF-16 as regedit writes them."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for key, values in keys.items():
        lines.append(f"[{key}]")
        lines += [f'"{name}"="{value}"' for name, value in values.items()]
        lines.append("")
    return ("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-16-le")


class WinePrefix:
    """A prefix in a folder of its own, its persistent wineserver, and the runs of programs in
    it. stop() ends every process of the prefix and removes the folder."""

    def __init__(self, display, bits):
        self.root = tempfile.mkdtemp(prefix="ulvreth-wine-bench-")
        self.loader = LOADERS[bits]
        server = next((path for path in SERVERS if os.access(path, os.X_OK)), SERVERS[0])
        prefix = os.path.join(self.root, "prefix")
        home, tmp = os.path.join(self.root, "home"), os.path.join(self.root, "tmp")
        runtime = os.path.join(self.root, "runtime")
        for folder in (prefix, home, tmp, runtime):
            os.makedirs(folder, mode=0o700)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8",
                    "DISPLAY": display, "HOME": home, "TMPDIR": tmp, "XDG_RUNTIME_DIR": runtime,
                    "WINEPREFIX": prefix, "WINESERVER": server, "WINEDEBUG": "-all",
                    # No Mono or Gecko to install, no menu entries of the desktop's.
                    "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}
        self.prefix = prefix
        self.log = open(os.path.join(self.root, "wine.log"), "w")
        self.server = subprocess.Popen([server, "--foreground", "--persistent"], env=self.env,
                                       stdin=subprocess.DEVNULL, stdout=self.log,
                                       stderr=subprocess.STDOUT)
        try:
            self.wait_for_server(tmp)
            self.tool([LOADERS[64], "wineboot", "--init"], BOOT_TIMEOUT_S)
            settings = os.path.join(prefix, "drive_c", "settings.reg")
            with open(settings, "wb") as out:
                out.write(registry_file(
                    {r"HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements": FONT_REPLACEMENTS}))
            self.tool([LOADERS[64], "regedit", "/S", settings], 120)
            done = subprocess.run([LOADERS[64], "--version"], capture_output=True, text=True)
            self.version = done.stdout.strip()
        except BaseException:
            self.stop()
            raise

    def wait_for_server(self, tmp):
        """Until the wineserver listens: a program started before would start a server of its
        own, which would end with it."""
        deadline = time.monotonic() + 60
        while not glob.glob(os.path.join(tmp, "wine-*", "server-*", "socket")):
            if self.server.poll() is not None or time.monotonic() > deadline:
                raise SystemExit(f"the wineserver did not start; see {self.log.name}")
            time.sleep(0.05)

    def tool(self, argv, timeout):
        if subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=self.log,
                          stderr=subprocess.STDOUT, timeout=timeout).returncode != 0:
            raise SystemExit(f"{' '.join(argv)} failed; see {self.log.name}")

    def start(self, exe):
        """The program started in its own session, so that it can be ended with all it forks."""
        return subprocess.Popen([self.loader, exe], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)

    def processes(self, exe):
        """PIDs of the processes of this prefix running that .exe (a file name), which Wine
        writes as each process's first argument."""
        name = os.path.basename(exe).lower()
        found = []
        for path in glob.glob("/proc/[0-9]*"):
            try:
                with open(os.path.join(path, "environ"), "rb") as source:
                    if f"WINEPREFIX={self.prefix}".encode() not in source.read().split(b"\0"):
                        continue
                with open(os.path.join(path, "cmdline"), "rb") as source:
                    first = source.read().split(b"\0")[0].decode(errors="replace")
            except OSError:
                continue
            if first.replace("\\", "/").rsplit("/", 1)[-1].strip().lower() == name:
                found.append(int(os.path.basename(path)))
        return found

    def stop(self):
        if self.server.poll() is None:
            subprocess.run([self.env["WINESERVER"], "--kill"], env=self.env,
                           stdout=self.log, stderr=subprocess.STDOUT, timeout=60)
            try:
                self.server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        self.log.close()
        shutil.rmtree(self.root, ignore_errors=True)


def resident_kib(pid):
    """VmRSS of a process in KiB, 0 once it has gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class MapWatch:
    """An X client that sees each window mapped at the top of the screen, and its title."""

    def __init__(self, display):
        self.display = Display(display)
        self.display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()

    def title(self, window):
        for name in ("_NET_WM_NAME", "WM_NAME"):
            atom = self.display.intern_atom(name)
            value = window.get_full_property(atom, X.AnyPropertyType)
            if value is not None:
                text = value.value
                return text.decode("utf-8", "replace") if isinstance(text, bytes) else str(text)
        return ""

    def wait_mapped(self, title, deadline):
        """The time, the window and its geometry of the first map of a window with that
        title."""
        seen = []
        while True:
            while self.display.pending_events():
                event = self.display.next_event()
                at = time.monotonic()
                if event.type != X.MapNotify:
                    continue
                try:
                    name = self.title(event.window)
                    if name == title:
                        geometry = event.window.get_geometry()
                        return at, event.window, [geometry.x, geometry.y, geometry.width,
                                                  geometry.height]
                    seen.append(name)
                except error.XError:  # the window went before it could be read
                    continue
            left = deadline - time.monotonic()
            if left <= 0:
                raise SystemExit(f'no window "{title}" mapped; mapped were {seen}')
            select.select([self.display.fileno()], [], [], left)

    def ask_to_close(self, window):
        """What a window manager sends when the user closes a window: Wine makes it the
        window's WM_SYSCOMMAND SC_CLOSE."""
        protocols = self.display.intern_atom("WM_PROTOCOLS")
        delete = self.display.intern_atom("WM_DELETE_WINDOW")
        window.send_event(xevent.ClientMessage(window=window, client_type=protocols,
                                               data=(32, [delete, X.CurrentTime, 0, 0, 0])))
        self.display.flush()

    def close(self):
        self.display.close()


def measure_run(wine, watch, exe, title):
    """One run: the time to the window's map, the memory at 2 s, then the window closed as a
    user closes it. A program ended by a signal instead can take Wine's desktop process down
    with it, after which every window waits 10 s for it."""
    started = time.monotonic()
    process = wine.start(exe)
    window = None
    try:
        mapped, window, geometry = watch.wait_mapped(title, started + SHOW_TIMEOUT_S)
        late = mapped - started > MEMORY_AT_S
        time.sleep(max(0.0, started + MEMORY_AT_S - time.monotonic()))
        pids = sorted({process.pid, *wine.processes(exe)})
        memory = {pid: resident_kib(pid) for pid in pids}
        if process.poll() is not None:
            raise SystemExit(f"{exe} ended by itself ({process.returncode})")
    finally:
        if window is not None:
            watch.ask_to_close(window)
        try:
            process.wait(timeout=CLOSE_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise SystemExit(f"{exe} did not close when asked")
    return {"mapped_ms": (mapped - started) * 1000, "rss_kib": sum(memory.values()),
            "rss_by_process": memory, "mapped_after_memory_read": late, "geometry": geometry}


def main():
    args = parse_args()
    if shutil.which("Xvfb") is None:
        raise SystemExit("Xvfb is not installed (Debian package xvfb)")
    bits, executables = choose_build(args)
    programs = [(exe, title) for exe, (_, _, title) in zip(executables, PROGRAMS)]
    started = time.monotonic()
    server = Xvfb()
    wine = watch = None
    runs = [[] for _ in PROGRAMS]
    try:
        print("making the Wine prefix ...", file=sys.stderr)
        wine = WinePrefix(server.display, bits)
        watch = MapWatch(server.display)
        # One run of each first: Wine's desktop process starts with the first window, and the
        # programs' files and fonts come into the caches.
        for exe, title in programs:
            measure_run(wine, watch, exe, title)
        desktop = wine.processes("explorer.exe")
        for index in range(args.rounds):
            print(f"round {index + 1}/{args.rounds}", file=sys.stderr)
            order = list(range(len(programs)))
            for which in order if index % 2 == 0 else reversed(order):
                runs[which].append(measure_run(wine, watch, *programs[which]))
            if wine.server.poll() is not None:
                raise SystemExit("the wineserver ended during the runs")
            # Without it, every later window would wait 10 s for it.
            if not desktop or not all(os.path.exists(f"/proc/{pid}") for pid in desktop):
                raise SystemExit("Wine's desktop process (explorer.exe) ended during the runs")
    finally:
        if watch is not None:
            watch.close()
        if wine is not None:
            wine.stop()
        server.stop()

    rows = []
    ms = lambda v: f"{v:.1f} ms"
    mib = lambda kib: f"{kib / 1024:.1f} MiB"
    spread = lambda values, f: f"{f(min(values))}–{f(max(values))}" if values else ""
    games = runs[0]
    for figure, key, fmt in (("time from process start to the window mapped", "mapped_ms", ms),
                             (f"resident memory {MEMORY_AT_S:g} s after start", "rss_kib", mib)):
        for (name, _, _), program_runs in zip(PROGRAMS, runs):
            values = [r[key] for r in program_runs]
            rows.append((f"{figure}: {name}", fmt(median(values)), "", "",
                         f"{len(values)} runs, {spread(values, fmt)}"))
        for index, (name, _, _) in enumerate(PROGRAMS[1:], 1):
            ratios = [g[key] / s[key] for g, s in zip(games, runs[index]) if s[key] > 0]
            ratio = median(ratios)
            target = f"≤ {RATIO_TARGET:.2f}" if index == 1 else ""
            status = verdict(ratio <= RATIO_TARGET) if target else ""
            rows.append((f"{figure}: game / {name.split(', ')[-1]}, median of round ratios",
                         f"{ratio:.3f}", target, status,
                         f"{len(ratios)} rounds; ratios {spread(ratios, lambda v: f'{v:.2f}')}"))
    every_run = [r for program_runs in runs for r in program_runs]
    late = sum(r["mapped_after_memory_read"] for r in every_run)
    split = sum(len(r["rss_by_process"]) > 1 for r in every_run)
    geometries = {tuple(r["geometry"]) for r in every_run}

    when = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    print(f"ulvreth-2048 under {wine.version}, {bits}-bit builds, {when}, {source_version()}, "
          f"Xvfb 1920x1080x24, {os.cpu_count()} cores, load average {os.getloadavg()[0]:.2f} at "
          f"the end, {time.monotonic() - started:.0f} s; medians of alternating runs")
    print(f"windows at {sorted(geometries)} (x, y, width, height); {late} runs mapped after the "
          f"memory was read; {split} runs of more than one process\n")
    table = [("Figure", "Measured (median)", "Target", "Verdict", "Runs, spread, notes"),
             ("---",) * 5] + [(figure, measured, target or "—", status or "—", notes)
                              for figure, measured, target, status, notes in rows]
    print("\n".join("| " + " | ".join(cells) + " |" for cells in table))

    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump({"wine": wine.version, "bits": bits,
                       "runs": {name: program_runs
                                for (name, _, _), program_runs in zip(PROGRAMS, runs)}},
                      out, indent=1)


if __name__ == "__main__":
    main()
