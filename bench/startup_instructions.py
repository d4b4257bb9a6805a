#!/usr/bin/env python3
"""Start-up counted in instructions: a window program under callgrind on a private Xvfb, from its
process's start to the end of its first paint, the game beside the stock window.

Callgrind dumps its counts each time Qt's repaint manager has painted and flushed a window; the
first dump covers everything the program did until its window first showed (every thread). The
labels painted in that paint are counted too, so that a first paint without all the tiles cannot
pass for the whole. Counts do not depend on the machine's load: runs alternate only so that a
change of the X server's state between them falls on both programs alike.

Usage: bench/startup_instructions.py [--build-dir DIR] [--rounds N] [--top N]
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from private_x import Xvfb

# The end of a paint: Qt's repaint manager has painted the dirty widgets and flushed them to the
# window. Exported by Qt Widgets as private API, so callgrind finds it without debug symbols.
PAINTED = "QWidgetRepaintManager::paintAndFlush()"
# A label's paint, whichever class it is.
LABEL_PAINT = re.compile(r"(QLabel|TileLabel)::paintEvent\(QPaintEvent\*\)")
LABELS = 26  # the backdrop and 25 tiles
DUMP_TIMEOUT_S = 120


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build-bench")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--top", type=int, default=12,
                        help="the game's own functions listed, by inclusive cost")
    return parser.parse_args()


def read_dump(path):
    """(instructions, labels painted, {function: inclusive instructions}) of a callgrind dump."""
    total, labels = None, 0
    names, inclusive = {}, {}
    current = callee = None
    call_pending = False

    def name(kind, text):
        # "(id) name" defines an id, "(id)" refers to it; the ids are per kind of name.
        found = re.match(r"\((\d+)\)(?: (.*))?", text)
        if not found:
            return text
        key = (kind, found.group(1))
        if found.group(2) is not None:
            names[key] = found.group(2)
        return names.get(key, text)

    with open(path, encoding="utf-8", errors="replace") as dump:
        for line in dump:
            if line.startswith("fn="):
                current = name("fn", line[3:].strip())
                inclusive.setdefault(current, 0)
            elif line.startswith("cfn="):
                callee = name("fn", line[4:].strip())
            elif line.startswith("calls="):
                call_pending = True
                # A label class's paint that calls its base class's is one label painted.
                if LABEL_PAINT.search(callee or "") and not LABEL_PAINT.search(current or ""):
                    labels += int(line[6:].split()[0])
            elif line.startswith(("summary:", "totals:")):
                total = int(line.split(":")[1].split()[0])
            elif line[:1].isdigit() or line[:1] in "+-*":
                cost = line.split()
                if call_pending:
                    # The cost line after calls= is the callee's inclusive cost at that call.
                    call_pending = False
                    if len(cost) > 1 and current is not None and callee != current:
                        inclusive[current] += int(cost[1])
                elif len(cost) > 1 and current is not None:
                    inclusive[current] = inclusive.get(current, 0) + int(cost[1])
    return total, labels, inclusive


def whole(path):
    """Whether a dump is there and whole: callgrind writes its totals last."""
    if not os.path.exists(path):
        return False
    with open(path, errors="replace") as dump:
        return "\ntotals:" in dump.read()


def count(program, env, scratch):
    """The instructions and labels of one run's first paint, and the dump's inclusive costs."""
    out = os.path.join(scratch, f"callgrind.{os.path.basename(program)}")
    for old in (p for p in os.listdir(scratch) if p.startswith(os.path.basename(out))):
        os.remove(os.path.join(scratch, old))
    first = out + ".1"
    run = subprocess.Popen(
        ["valgrind", "--tool=callgrind", f"--dump-after={PAINTED}",
         f"--callgrind-out-file={out}", program],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        deadline = time.monotonic() + DUMP_TIMEOUT_S
        while not whole(first):
            if run.poll() is not None:
                raise SystemExit(f"{program} ended ({run.returncode}) before its first paint")
            if time.monotonic() > deadline:
                raise SystemExit(f"{program} did not paint within {DUMP_TIMEOUT_S} s")
            time.sleep(0.05)
    finally:
        os.killpg(run.pid, signal.SIGKILL)
        run.wait()
    return read_dump(first)


def measure(game, stock, rounds, top):
    """Median instructions to the first paint of each, their ratio, and the game's own costliest
    functions; None where valgrind is missing."""
    if shutil.which("valgrind") is None:
        return None
    scratch = tempfile.mkdtemp(prefix="ulvreth-startup-")
    os.chmod(scratch, 0o700)
    server = Xvfb()
    env = {key: value for key, value in os.environ.items()
           if key not in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "QT_ACCESSIBILITY")}
    env.update(DISPLAY=server.display, XDG_RUNTIME_DIR=scratch, QT_QPA_PLATFORM="xcb",
               HOME=scratch)
    runs = {"game": [], "stock": []}
    own = {}
    try:
        for index in range(rounds):
            order = (("game", game), ("stock", stock))
            for which, program in order if index % 2 == 0 else reversed(order):
                print(f"start-up under callgrind: {which}, round {index + 1}/{rounds}",
                      file=sys.stderr)
                total, labels, inclusive = count(program, env, scratch)
                if labels < LABELS:
                    raise SystemExit(f"{which}: the first paint drew {labels} labels, "
                                     f"not {LABELS}")
                runs[which].append(total)
                if which == "game":
                    own = inclusive
    finally:
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    game_count = statistics.median(runs["game"])
    stock_count = statistics.median(runs["stock"])
    symbols = own_functions(game)
    costliest = sorted(((cost, name) for name, cost in own.items() if name in symbols),
                       reverse=True)[:top]
    return {"game": game_count, "stock": stock_count, "ratio": game_count / stock_count,
            "game_runs": runs["game"], "stock_runs": runs["stock"], "costliest": costliest}


def own_functions(program):
    """The demangled names of the functions defined in the program itself."""
    done = subprocess.run(["nm", "--defined-only", "--demangle", program],
                          capture_output=True, text=True)
    return {line.split(" ", 2)[2] for line in done.stdout.splitlines()
            if len(line.split(" ", 2)) == 3 and line.split(" ", 2)[1] in "tTwW"}


def main():
    args = parse_args()
    binaries = os.path.join(os.path.abspath(args.build_dir), "bin")
    result = measure(os.path.join(binaries, "ulvreth-2048"),
                     os.path.join(binaries, "stock_window"), args.rounds, args.top)
    if result is None:
        raise SystemExit("valgrind is not installed")
    print(f"instructions to the first paint: game {result['game']:,.0f}, stock window "
          f"{result['stock']:,.0f}, game / stock {result['ratio']:.3f}")
    print(f"  runs: game {result['game_runs']}, stock {result['stock_runs']}")
    print("  the game's own functions, inclusive:")
    for cost, name in result["costliest"]:
        print(f"  {cost:>14,} {100 * cost / result['game']:5.1f} %  {name}")


if __name__ == "__main__":
    main()
