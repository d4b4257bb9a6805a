#!/usr/bin/env python3
"""End-to-end test of the game with Orca, the screen reader of Debian's desktops, run as a
player's session runs it: Xvfb, a session bus of the test's own, AT-SPI's bus, and Orca, which
turns the game's accessibility on as it starts. What Orca says is what its debug log prints as
"SPEECH OUTPUT:"; Orca writes the log to a terminal of the test's, so each line arrives as it is
said. Checked against the board read from the screen: the opening tiles, a few moves with their
merges and new tile, a blocked move, "where am I" (KP_Enter) reading every tile, and the lost
prompt read aloud and answered Yes, which announces the new game."""

import os
import pty
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty

import atspi
from harness import (SKIPPED, TITLE, TOOLS, Display, Failure, Game, run_checks, stop_process)
from tiles import BoardWatcher, explain_move, show, slide

ARROWS = {"left": "Left", "up": "Up", "right": "Right", "down": "Down"}
LOST_TEXT = "Sorry你输了，是否再来一次？"
IN_SESSION = "--in-private-session"
VERIFIED_MOVES = 5
# Orca speaks each key and each move; a busy machine may take a while to say it.
SPEECH_TIMEOUT = 30
LOSING_MOVES = 4000
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{.*\})?$")


def tiles_text(board):
    return ", ".join(f"{board[row][column]} at row {row + 1} column {column + 1}"
                     for row in range(5) for column in range(5) if board[row][column])


def merges(board, direction):
    """Where a move merges, with the merged values, row by row: pairs form from the top or left
    of each line, and moves down and right pack the merged line at the far end."""
    found = []
    for line in range(5):
        if direction in ("left", "right"):
            values = [value for value in board[line] if value]
        else:
            values = [board[row][line] for row in range(5) if board[row][line]]
        merged = []
        while values:
            pair = len(values) > 1 and values[0] == values[1]
            merged.append((values[0] * 2 if pair else values[0], pair))
            values = values[2 if pair else 1:]
        start = 5 - len(merged) if direction in ("right", "down") else 0
        for offset, (value, pair) in enumerate(merged):
            if pair:
                place = start + offset
                found.append((line, place, value) if direction in ("left", "right")
                             else (place, line, value))
    return sorted(found)


def move_said(direction, before, after):
    """What the game announces of a move, worked out from the boards on the screen."""
    said = direction.capitalize() + "."
    if after == before:
        return said + " Nothing moved."
    made = merges(before, direction)
    if made:
        said += " Merged " + ", ".join(f"{value} at row {row + 1} column {column + 1}"
                                       for row, column, value in made) + "."
    expected = slide(before, direction)
    for row in range(5):
        for column in range(5):
            if after[row][column] != expected[row][column]:
                said += f" New {after[row][column]} at row {row + 1} column {column + 1}."
    return said


class Orca:
    """Orca on the session's AT-SPI bus, its speech read line by line from its debug log."""

    def __init__(self, artifacts, env):
        self.log_path = os.path.join(artifacts, "orca.log")
        self.env = env
        self.said = []
        self.lock = threading.Condition()
        self.process = None

    def __enter__(self):
        # The test keeps the terminal's far end open too: with none open, reads of the near end
        # fail before Orca opens it.
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        log = open(self.log_path, "wb")
        threading.Thread(target=self._read, args=(log,), daemon=True).start()
        with open(self.log_path + ".stderr", "w") as err:
            self.process = subprocess.Popen(
                ["orca", "--replace", f"--debug-file={os.ttyname(self.slave)}"], env=self.env,
                stdin=subprocess.DEVNULL, stdout=err, stderr=subprocess.STDOUT)
        self.wait_for(lambda line: line == "Screen reader on.", "Orca to start")
        return self

    def __exit__(self, *exc):
        stop_process(self.process)
        os.close(self.slave)
        os.close(self.master)

    def _read(self, log):
        pending = b""
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                break
            if not data:
                break
            log.write(data)
            log.flush()
            pending += data
            *lines, pending = pending.split(b"\n")
            for line in lines:
                found = SPEECH.search(line.decode(errors="replace").rstrip("\r"))
                if found:
                    with self.lock:
                        self.said.append(found.group(1))
                        self.lock.notify_all()
        log.close()

    def mark(self):
        with self.lock:
            return len(self.said)

    def wait_for(self, wanted, what, since=0, timeout=SPEECH_TIMEOUT):
        """The first utterance from mark `since` on that wanted(utterance) accepts."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                for line in self.said[since:]:
                    if wanted(line):
                        return line
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    heard = "\n".join(self.said[since:]) or "nothing"
                    raise Failure(f"Orca did not say {what}; it said:\n{heard}")
                self.lock.wait(min(left, 0.5))


def notification(orca, since, what):
    prefix = "notification "
    said = orca.wait_for(lambda line: line.startswith(prefix), what, since)
    return said[len(prefix):]


def play_move(checks, game, watcher, orca, board, direction, label):
    """One move key; checks what Orca said of it against the boards on the screen."""
    mark = orca.mark()
    game.key(ARROWS[direction])
    said = notification(orca, mark, f"the move {label}")
    if slide(board, direction) == board:
        # Said once the move was handled: the board on the screen is final.
        after = watcher.read(label)
    else:
        after = watcher.read_changed(
            board, label, expected=lambda seen: explain_move(board, seen, direction) is None)
    checks.expect(explain_move(board, after, direction) is None, f"{label} on the screen",
                  f"{show(board)}\n->\n{show(after)}")
    checks.equal(said, move_said(direction, board, after), f"what Orca said of {label}")
    return after


def body(args, checks):
    random.seed()
    home = tempfile.mkdtemp(prefix="orca-home-", dir=args.artifacts)
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700)
    with Display(args.width, args.height, False, args.artifacts) as display:
        session = {"DISPLAY": display.name, "HOME": home, "XDG_RUNTIME_DIR": runtime,
                   "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
                   "PATH": os.environ["PATH"], "LANG": "C.UTF-8"}
        launcher = subprocess.Popen([atspi.BUS_LAUNCHER, "--launch-immediately"], env=session,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        try:
            with Orca(args.artifacts, session) as orca, \
                    Game(display, args.binary, env={"HOME": home}) as game:
                game.find_window()
                game.focus()
                play(checks, display, game, orca)
        finally:
            stop_process(launcher)


def play(checks, display, game, orca):
    watcher = BoardWatcher(display, game)
    board = watcher.read("opened")
    said = notification(orca, 0, "the new game at the start")
    checks.equal(said, f"New game. {tiles_text(board)}.", "what Orca said at the start")

    for number in range(1, VERIFIED_MOVES + 1):
        options = [d for d in ARROWS if slide(board, d) != board]
        board = play_move(checks, game, watcher, orca, board, random.choice(options),
                          f"move {number}")

    # A move that cannot change the board: after a few more moves one turns up.
    for number in range(1, 50):
        blocked = [d for d in ARROWS if slide(board, d) == board]
        if blocked:
            play_move(checks, game, watcher, orca, board, blocked[0], "a blocked move")
            break
        options = [d for d in ARROWS if slide(board, d) != board]
        board = play_move(checks, game, watcher, orca, board, random.choice(options),
                          f"extra move {number}")
    else:
        raise Failure("no blocked move turned up in 50 moves")

    mark = orca.mark()
    game.key("KP_Enter")
    said = orca.wait_for(lambda line: line.startswith(TITLE + " frame"), "where am I", mark)
    checks.equal(said, f"{TITLE} frame Board: {tiles_text(board)}.",
                 "what Orca said for where am I")

    # Played on to the end one key at a time, each awaited as a player would hear it out.
    mark = orca.mark()
    for moves in range(LOSING_MOVES):
        if game.prompts():
            break
        heard = orca.mark()
        game.key(random.choice(list(ARROWS.values())))
        notification(orca, heard, f"losing move {moves + 1}")
    game.wait_prompt()
    said = orca.wait_for(lambda line: line.startswith("alert "), "the lost prompt", mark)
    checks.equal(said, "alert 温馨提示!", "what Orca said of the prompt first")
    orca.wait_for(lambda line: line == LOST_TEXT, "the lost prompt's text", mark)
    orca.wait_for(lambda line: line.startswith("Yes push button"), "the prompt's Yes button",
                  mark)
    lost = watcher.read("lost")
    mark = orca.mark()
    game.key("Return")
    game.wait_no_prompt()
    fresh = watcher.read_changed(lost, "new-game")
    said = notification(orca, mark, "the new game after Yes")
    checks.equal(said, f"New game. {tiles_text(fresh)}.", "what Orca said after Yes")
    checks.equal(game.stderr(), "", "standard error output")


def main():
    if IN_SESSION in sys.argv:
        sys.argv.remove(IN_SESSION)
        os.dup2(1, 2)
        run_checks("orca", body, tools=lambda args: TOOLS + ["orca"])
    lacking = atspi.missing() + [tool for tool in ("dbus-run-session", "orca")
                                 if not shutil.which(tool)]
    if lacking:
        print(f"orca: skipped, missing {', '.join(lacking)}", flush=True)
        sys.exit(SKIPPED)
    artifacts = sys.argv[sys.argv.index("--artifacts") + 1] if "--artifacts" in sys.argv else "."
    os.makedirs(os.path.dirname(os.path.abspath(artifacts)), exist_ok=True)
    with open(os.path.abspath(artifacts) + "-session-bus.log", "w") as log:
        done = subprocess.run(["dbus-run-session", "--", sys.executable, "-B", *sys.argv,
                               IN_SESSION], stdin=subprocess.DEVNULL, stderr=log)
    sys.exit(done.returncode)


if __name__ == "__main__":
    main()
