#!/usr/bin/env python3
"""Runs the whole benchmark set of ulvreth-2048 and prints one table of figures beside targets.

It starts a private Xvfb, runs the board engine's Google Benchmark, counts the instructions of
late-game moves through the Qt toolkit under callgrind (bench/tile_paint_bench.cpp) and of the
game's and the stock window's start-up to their first paint (bench/startup_instructions.py), then
alternates runs of the real game, of the bare Qt window (bench/bare_window.cpp), of the bare window
with one caption and of a stock window of the game's look (bench/stock_window.cpp, rewriting 25
labels per key in the rounds with keys), each under bench/window_probe, which measures a run from
outside as an X client; it quotes medians, and for the game beside the stock window the median of
each round's ratio. Timings on a shared machine are noisy: the runs alternate so that background
load falls on all programs alike; instruction counts are not. Then, on a Russian layout
(setxkbmap), game runs whose keys alternate four arrows with the four keys in the places of A, D,
W and S, each timed alike.

Usage: bench/measure.py [--build-dir DIR] [--rounds N] [--startup-rounds N] [--moves N]
                        [--idle-seconds S] [--layout-rounds N] [--startup-instruction-rounds N]
                        [--json FILE]
"""

import argparse
import datetime
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from private_x import Xvfb
import startup_instructions

FADE_WRITES = 52  # opacity 2, then 51 steps of 5 to 257, taken as 255
FADE_SPAN_S = 0.5
FADE_TOLERANCE = 0.2  # "about half a second"
RATIO_TARGET = 1.10
# Start-up counted in instructions, against the stock window of the same look.
STARTUP_INSTRUCTIONS_TARGET = 1.00
STARTUP_RSS_TARGET = 1.005
KEY_MEDIAN_TARGET_MS = 2.0
# Instructions per late-game move at commit 4778263 (Release), before tiles painted from pictures.
MOVE_INSTRUCTIONS_BEFORE = 554_680
# Stages of a game by the tiles shown after a key.
STAGES = (("early", 0, 8), ("mid", 9, 16), ("late", 17, 25))
# The bare window with one caption in the default font: what drawing any text costs, for reference.
CAPTION = "2048"


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build-bench")
    parser.add_argument("--rounds", type=int, default=5,
                        help="full game runs (start-up, fade-in, idle, keys, collapse), each "
                             "alternated with a bare-window run")
    parser.add_argument("--startup-rounds", type=int, default=6,
                        help="extra alternating pairs of short runs for start-up and memory")
    parser.add_argument("--moves", type=int, default=200)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--layout-rounds", type=int, default=3,
                        help="game runs on a Russian layout, letters beside arrows")
    parser.add_argument("--startup-instruction-rounds", type=int, default=3,
                        help="alternating pairs of start-ups counted under callgrind")
    parser.add_argument("--json", help="also write every raw figure to this file")
    return parser.parse_args()


def run_probe(probe, mode, program, env, moves=0, idle=0.0, attempts=3, args=(), options=()):
    command = [probe, "--mode", mode, "--moves", str(moves), "--idle-seconds", str(idle),
               *options, "--", program, *args]
    for attempt in range(attempts):
        done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
        lines = done.stdout.strip().splitlines()
        figures = json.loads(lines[-1]) if lines else {"error": "no output"}
        if done.returncode == 0 and "error" not in figures:
            return figures
        print(f"  {mode} run failed ({figures.get('error')}); "
              f"{'retrying' if attempt + 1 < attempts else 'giving up'}", file=sys.stderr)
        if done.stderr.strip():
            print("  " + done.stderr.strip().replace("\n", "\n  "), file=sys.stderr)
    raise SystemExit(f"{mode} runs keep failing")


def board_bench(path):
    """ns per operation for every benchmark of the board engine, median aggregate if repeated."""
    if not os.path.exists(path):
        return None
    done = subprocess.run([path, "--benchmark_format=json"], capture_output=True, text=True,
                          timeout=600)
    if done.returncode != 0:
        raise SystemExit(f"{path} failed:\n{done.stderr}")
    report = json.loads(done.stdout)
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    figures = {}
    for entry in report.get("benchmarks", []):
        aggregate = entry.get("aggregate_name")
        if aggregate not in (None, "median"):
            continue
        name = entry.get("run_name", entry["name"])
        if aggregate is None and name in figures:
            continue
        ns = entry["real_time"] * scale[entry.get("time_unit", "ns")]
        figures[name] = {"ns": ns, "cpu_ns": entry["cpu_time"] * scale[entry.get("time_unit", "ns")],
                         "iterations": entry.get("iterations")}
        if aggregate == "median":
            figures[name]["median_of_repetitions"] = True
    return figures


def move_instructions(path):
    """Instructions per replayed late-game move under callgrind, and the moves replayed."""
    if not os.path.exists(path) or shutil.which("valgrind") is None:
        return None
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        done = subprocess.run(
            ["valgrind", "--tool=callgrind", "--toggle-collect=*replayLateGame*",
             f"--callgrind-out-file={out}", path],
            capture_output=True, text=True, timeout=900,
            env={**os.environ, "QT_QPA_PLATFORM": "offscreen", "XDG_RUNTIME_DIR": scratch})
        if done.returncode != 0:
            raise SystemExit(f"{path} under callgrind failed:\n{done.stderr}")
        collected = [line for line in done.stderr.splitlines() if "Collected :" in line]
        moves = int(done.stdout.split()[0])
        total = int(collected[-1].split(":")[-1].strip())
        return {"per_move": total / moves, "moves": moves, "summary": done.stdout.strip()}


def percentile(sorted_values, fraction):
    """Nearest-rank percentile of an ascending list."""
    if not sorted_values:
        return float("nan")
    rank = max(1, int(-(-fraction * len(sorted_values) // 1)))
    return sorted_values[min(rank, len(sorted_values)) - 1]


def source_version():
    """The commit measured, and whether the work tree differed from it."""
    def git(*words):
        done = subprocess.run(["git", *words], capture_output=True, text=True)
        return done.stdout.strip() if done.returncode == 0 else ""
    commit = git("rev-parse", "--short", "HEAD")
    if not commit:
        return "source outside git"
    return f"commit {commit}" + (" with local changes" if git("status", "--porcelain") else "")


def median(values):
    return statistics.median(values) if values else float("nan")


def spread(values, fmt):
    return f"{fmt(min(values))}–{fmt(max(values))}" if values else ""


def verdict(ok):
    return "met" if ok else "**missed**"


def main():
    args = parse_args()
    build = os.path.abspath(args.build_dir)
    binaries = os.path.join(build, "bin")
    game = os.path.join(binaries, "ulvreth-2048")
    bare = os.path.join(binaries, "bare_window")
    probe = os.path.join(binaries, "window_probe")
    stock = os.path.join(binaries, "stock_window")
    for path in (game, bare, probe, stock):
        if not os.access(path, os.X_OK):
            raise SystemExit(f"missing {path}: build it first (scripts/bench.sh does)")
    if shutil.which("Xvfb") is None:
        raise SystemExit("Xvfb is not installed (Debian package xvfb)")

    started = time.monotonic()
    print("board engine: running board_bench ...", file=sys.stderr)
    board = board_bench(os.path.join(binaries, "board_bench"))
    print("late-game moves: tile_paint_bench under callgrind ...", file=sys.stderr)
    instructions = move_instructions(os.path.join(binaries, "tile_paint_bench"))
    print("start-up: game and stock window under callgrind ...", file=sys.stderr)
    startup = startup_instructions.measure(game, stock, args.startup_instruction_rounds, top=10)

    runtime_dir = tempfile.mkdtemp(prefix="ulvreth-bench-")
    os.chmod(runtime_dir, 0o700)
    server = Xvfb()
    env = {key: value for key, value in os.environ.items()
           if key not in ("WAYLAND_DISPLAY", "SESSION_MANAGER")}
    env.update(DISPLAY=server.display, XDG_RUNTIME_DIR=runtime_dir, QT_QPA_PLATFORM="xcb")

    full, quick, bares, captioned, stocks, russian = [], [], [], [], [], []
    try:
        # Warm the page cache and the font cache so that no first run pays for them alone.
        run_probe(probe, "bare", bare, env, args=[CAPTION])
        run_probe(probe, "game", game, env)
        schedule = ["full"] * args.rounds + ["quick"] * args.startup_rounds
        for index, kind in enumerate(schedule):
            print(f"round {index + 1}/{len(schedule)} ({kind})", file=sys.stderr)
            order = ("bare", "captioned", "game", "stock")
            for which in order if index % 2 == 0 else reversed(order):
                if which == "stock":
                    stocks.append(run_probe(probe, "stock", stock, env,
                                            moves=args.moves if kind == "full" else 0))
                elif which == "bare":
                    bares.append(run_probe(probe, "bare", bare, env))
                elif which == "captioned":
                    captioned.append(run_probe(probe, "bare", bare, env, args=[CAPTION]))
                elif kind == "full":
                    full.append(run_probe(probe, "game", game, env, moves=args.moves,
                                          idle=args.idle_seconds))
                else:
                    quick.append(run_probe(probe, "game", game, env))
        subprocess.run(["setxkbmap", "-layout", "ru"], env=env, check=True)
        for index in range(args.layout_rounds):
            print(f"Russian layout round {index + 1}/{args.layout_rounds}", file=sys.stderr)
            russian.append(run_probe(probe, "game", game, env, moves=args.moves,
                                     options=["--letters"]))
        subprocess.run(["setxkbmap", "-layout", "us"], env=env, check=True)
    finally:
        server.stop()
        shutil.rmtree(runtime_dir, ignore_errors=True)

    games = full + quick
    rows = []

    def row(figure, measured, target, status, notes=""):
        rows.append((figure, measured, target, status, notes))

    def compare(what, key, fmt, game_runs, captioned_target, game_note=""):
        """The game's figure, the bare window's, their ratio, and the captioned reference."""
        game_values = [r[key] for r in game_runs]
        bare_values = [r[key] for r in bares]
        captioned_values = [r[key] for r in captioned]
        ours, yardstick, reference = map(median, (game_values, bare_values, captioned_values))
        row(f"{what}: game", fmt(ours), "", "",
            f"{len(game_values)} runs, {spread(game_values, fmt)}{game_note}")
        row(f"{what}: bare Qt window", fmt(yardstick), "", "",
            f"{len(bare_values)} runs, {spread(bare_values, fmt)}")
        row(f"{what}: ratio game / bare", f"{ours / yardstick:.2f}", f"≤ {RATIO_TARGET:.2f}",
            verdict(ours / yardstick <= RATIO_TARGET))
        row(f'{what}: reference, bare window with one caption "{CAPTION}"', fmt(reference), "",
            "", f"{len(captioned_values)} runs, {spread(captioned_values, fmt)}; "
            f"this / bare {reference / yardstick:.2f}")
        row(f'{what}: ratio game / bare window with one caption', f"{ours / reference:.2f}",
            f"≤ {captioned_target:.2f}", verdict(ours / reference <= captioned_target))

    ms = lambda v: f"{v:.1f} ms"
    compare("start-up to first complete paint", "startup_ms", ms, games, 1.05)
    mib = lambda kb: f"{kb / 1024:.1f} MiB"
    quick_rss = [r["maxrss_kb"] for r in quick]
    compare("peak resident memory", "maxrss_kb", mib, full, 1.02,
            f"; runs with play only (start-up-only runs: {mib(median(quick_rss))})"
            if quick_rss else "")

    # The game beside the stock window of the same look, run for run: the ratio of each pair.
    pairs = list(zip(games, stocks))
    for figure, key, fmt, target in (
            ("first complete paint", "startup_ms", ms, None),
            ("time to map", "mapped_ms", ms, None),
            ("CPU to the first complete paint", "cpu_to_paint_ms", ms, None),
            ("peak resident memory", "maxrss_kb", mib, STARTUP_RSS_TARGET)):
        ratios = [g[key] / s[key] for g, s in pairs if s[key] > 0]
        game_values, stock_values = [g[key] for g, _ in pairs], [s[key] for _, s in pairs]
        row(f"{figure}: game / stock window of the same look, median of pair ratios",
            f"{median(ratios):.3f}", f"≤ {target}" if target else "",
            verdict(median(ratios) <= target) if target else "",
            f"{len(ratios)} pairs; game {fmt(median(game_values))}, stock window "
            f"{fmt(median(stock_values))}; ratios {spread(ratios, lambda v: f'{v:.2f}')}")

    idle_ticks = [r["idle_cpu_ticks"] for r in full]
    hz = full[0]["clock_ticks_per_second"] if full else 100
    row(f"idle CPU in {args.idle_seconds:g} s after the fade-in",
        f"{median(idle_ticks):g} ticks", "0 ticks", verdict(max(idle_ticks, default=1) == 0),
        f"max {max(idle_ticks, default=0)} ticks of 1/{hz} s; "
        f"{sum(r['idle_damage_events'] for r in full)} repaints, "
        f"{sum(r['idle_opacity_writes'] for r in full)} opacity writes while idle")
    threads = [r["threads_after_idle"] for r in full]
    bare_threads = [r["threads_after_paint"] for r in bares]
    row("threads left after the fade-in", f"{median(threads):g}",
        f"no fade thread (bare window: {median(bare_threads):g})",
        verdict(max(threads, default=99) <= median(bare_threads)),
        f"right after the fade: {median([r['threads_after_fade'] for r in full]):g}")

    per_run_median = [median(r["key_latencies_ms"]) for r in full if r["key_latencies_ms"]]
    per_run_worst = [max(r["key_latencies_ms"]) for r in full if r["key_latencies_ms"]]
    pooled = sorted(v for r in full for v in r["key_latencies_ms"])
    key_median = median(per_run_median)
    row(f"key release to end of repaint, median of {args.moves} moves",
        f"{key_median:.2f} ms", f"< {KEY_MEDIAN_TARGET_MS:g} ms",
        verdict(key_median < KEY_MEDIAN_TARGET_MS),
        f"per-run medians {spread(per_run_median, lambda v: f'{v:.2f}')} ms; "
        f"{len(pooled)} moves timed, "
        f"{sum(r['moves_without_repaint'] for r in full)} without repaint, "
        f"{sum(r['prompts_answered'] for r in full)} prompts")
    if pooled:
        p95 = pooled[min(len(pooled) - 1, int(0.95 * len(pooled)))]
        row(f"key release to end of repaint, worst of {args.moves} moves",
            f"{median(per_run_worst):.2f} ms", "", "",
            f"worst of all runs {max(pooled):.2f} ms; p95 of all {p95:.2f} ms")

    letters = [median(r["letter_latencies_ms"]) for r in russian if r["letter_latencies_ms"]]
    arrows = [median(r["key_latencies_ms"]) for r in russian if r["key_latencies_ms"]]
    if letters and arrows:
        row("key release to end of repaint, Russian layout: keys at A, D, W, S",
            f"{median(letters):.2f} ms", "", "",
            f"per-run medians {spread(letters, lambda v: f'{v:.2f}')} ms; "
            f"{sum(len(r['letter_latencies_ms']) for r in russian)} keys in {len(russian)} runs")
        row("key release to end of repaint, Russian layout: arrows of the same runs",
            f"{median(arrows):.2f} ms", "", "",
            f"per-run medians {spread(arrows, lambda v: f'{v:.2f}')} ms; "
            f"{sum(len(r['key_latencies_ms']) for r in russian)} keys")
        row("key release to end of repaint, Russian layout: ratio letters / arrows",
            f"{median(letters) / median(arrows):.2f}", "≤ 1.10",
            verdict(median(letters) / median(arrows) <= 1.10))

    def stage_rows(name, runs):
        keys = [(latency, tiles, pixels) for r in runs
                for latency, tiles, pixels in zip(r["key_latencies_ms"], r["key_tiles"],
                                                  r["key_damaged_pixels"])]
        for stage, low, high in (("all", 0, 25),) + STAGES:
            values = sorted(v for v, tiles, _ in keys if low <= tiles <= high)
            if not values:
                continue
            pixels = median([p for _, tiles, p in keys if low <= tiles <= high])
            label = "whole game" if stage == "all" else f"{stage} ({low}–{high} tiles)"
            row(f"key release to end of repaint, {label}: {name}",
                f"{median(values):.2f} ms", "", "",
                f"p90 {percentile(values, 0.9):.2f}, p99 {percentile(values, 0.99):.2f}, "
                f"max {max(values):.2f} ms; {len(values)} keys, median "
                f"{pixels / 16384:.1f} tiles' worth of pixels repainted")

    stage_rows("game", full)
    stage_rows("stock window rewriting 25 labels", stocks)

    if instructions is not None:
        per_move = instructions["per_move"]
        row("instructions per late-game move through the Qt toolkit (callgrind)",
            f"{per_move / 1000:.0f} k", f"≤ {MOVE_INSTRUCTIONS_BEFORE / 2000:.0f} k (half of "
            f"{MOVE_INSTRUCTIONS_BEFORE / 1000:.0f} k before)",
            verdict(per_move <= MOVE_INSTRUCTIONS_BEFORE / 2),
            f"{per_move / MOVE_INSTRUCTIONS_BEFORE:.2f} × before; {instructions['summary']}")

    if startup is not None:
        count = lambda v: f"{v / 1e6:.2f} M"
        row("instructions from process start to the end of the first paint: game",
            count(startup["game"]), "", "",
            f"{len(startup['game_runs'])} runs, {spread(startup['game_runs'], count)}; "
            "the game's own costliest, inclusive: " + ", ".join(
                f"{name.split('(')[0][:60]} {count(cost)}" for cost, name in startup["costliest"]))
        row("instructions from process start to the end of the first paint: stock window",
            count(startup["stock"]), "", "",
            f"{len(startup['stock_runs'])} runs, {spread(startup['stock_runs'], count)}")
        row("instructions to the first paint: ratio game / stock window",
            f"{startup['ratio']:.3f}", f"≤ {STARTUP_INSTRUCTIONS_TARGET:.2f}",
            verdict(startup["ratio"] <= STARTUP_INSTRUCTIONS_TARGET))

    writes = [r["fade_writes"] for r in games]
    spans = [r["fade_span_ms"] / 1000 for r in games if "fade_span_ms" in r]
    opaque = all(r["fade_ends_opaque"] for r in games)
    row("fade-in: opacity writes", f"{median(writes):g}", f"{FADE_WRITES}",
        verdict(all(w == FADE_WRITES for w in writes)),
        f"{spread(writes, str)}; first write seen before the probe could watch in "
        f"{sum(r['fade_first_write_before_watch'] for r in games)} of {len(games)} runs")
    span_ok = abs(median(spans) - FADE_SPAN_S) <= FADE_TOLERANCE * FADE_SPAN_S and opaque
    row("fade-in: first to last write, ends opaque", f"{median(spans):.3f} s",
        "≈ 0.5 s, opaque", verdict(span_ok),
        f"{spread(spans, lambda v: f'{v:.3f}')} s; opaque at the end in "
        f"{sum(r['fade_ends_opaque'] for r in games)} of {len(games)} runs")

    collapse = [r["collapse_ms"] for r in games]
    row("collapse: right-button release to process exit", ms(median(collapse)), "", "",
        f"{spread(collapse, ms)}; exit codes {sorted({r['exit_code'] for r in games})}")

    if board is None:
        row("board engine (board_bench)", "not built", "", "",
            f"no {os.path.join(args.build_dir, 'bin', 'board_bench')}")
    else:
        for name, figure in board.items():
            row(f"board engine: {name}", f"{figure['ns']:.1f} ns/op", "", "",
                f"cpu {figure['cpu_ns']:.1f} ns/op")

    load = os.getloadavg()
    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    print(f"ulvreth-2048 benchmarks, {stamp}, {source_version()}, Xvfb 1920x1080x24, "
          f"{os.cpu_count()} cores, load average {load[0]:.2f} at the end, "
          f"{time.monotonic() - started:.0f} s; medians of alternating runs")
    print()
    header = ("Figure", "Measured (median)", "Target", "Verdict", "Runs, spread, notes")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    for figure, measured, target, status, notes in rows:
        print(f"| {figure} | {measured} | {target or '—'} | {status or '—'} | {notes} |")

    if args.json:
        with open(args.json, "w", encoding="utf-8") as out:
            json.dump({"full": full, "quick": quick, "bare": bares, "captioned": captioned,
                       "stock": stocks, "russian": russian,
                       "board": board, "instructions": instructions, "startup": startup}, out,
                      indent=1)


if __name__ == "__main__":
    main()
