#!/usr/bin/env python3
"""End-to-end test of the game with Orca, the screen reader of Debian's desktops, run as a
player's session runs it: Xvfb, a session bus of the test's own, AT-SPI's bus, and Orca, which
turns the game's accessibility on as it starts. What Orca says is what its debug log prints as
"SPEECH OUTPUT:"; Orca writes the log to a terminal of the test's, so each line arrives as it is
said. Checked against the board read from the screen: the opening tiles, a few moves with their
merges and new tile, a blocked move, "where am I" (KP_Enter) reading every tile, and the lost
prompt read aloud and answered Yes, which announces the new game."""

import contextlib
import os
import pty
import random
import re
import threading
import time
import tty

from constants import ARROWS, LOST_TEXT, TITLE
from display import Display, Game
from harness import Failure, run_checks
from reader import BoardReader
from rules import explain_move, moves_possible, show, slide
from services import AccessibilityBus, Service, SessionBus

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


class Orca(Service):
    """Orca on the session's AT-SPI bus, its speech read line by line from its debug log, which
    it writes to a terminal of the test's; ready once it says the screen reader is on."""

    name = "orca"
    tools = ("orca",)
    timeout = SPEECH_TIMEOUT

    def __init__(self, artifacts, env):
        super().__init__(artifacts, env)
        self.debug_path = os.path.join(artifacts, "orca-debug.log")
        self.said = []
        self.lock = threading.Condition()

    def prepare(self):
        # The test keeps the terminal's far end open too: with none open, reads of the near end
        # fail before Orca opens it.
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        threading.Thread(target=self._read, args=(open(self.debug_path, "wb"),),
                         daemon=True).start()

    def command(self):
        return ["orca", "--replace", f"--debug-file={os.ttyname(self.slave)}"]

    def ready(self):
        with self.lock:
            return "Screen reader on." in self.said

    def stop(self):
        super().stop()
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


def play_move(checks, game, reader, orca, board, direction, label):
    """One move key; checks what Orca said of it against the boards on the screen."""
    mark = orca.mark()
    game.key(ARROWS[direction])
    said = notification(orca, mark, f"the move {label}")
    if slide(board, direction) == board:
        # Said once the move was handled: the board on the screen is final.
        after = reader.read(label)
    else:
        after = reader.read_changed(
            board, label, expected=lambda seen: explain_move(board, seen, direction) is None)
    checks.expect(explain_move(board, after, direction) is None, f"{label} on the screen",
                  f"{show(board)}\n->\n{show(after)}")
    checks.equal(said, move_said(direction, board, after), f"what Orca said of {label}")
    return after


def body(args, checks):
    random.seed()
    with contextlib.ExitStack() as stack:
        display = stack.enter_context(Display(args))
        bus = stack.enter_context(SessionBus(args.artifacts, display.env))
        stack.enter_context(AccessibilityBus(args.artifacts, display.env, bus))
        session = dict(display.env, XDG_RUNTIME_DIR=args.runtime,
                       DBUS_SESSION_BUS_ADDRESS=bus.address)
        orca = stack.enter_context(Orca(args.artifacts, session))
        game = stack.enter_context(Game(display, args.binary, env={
            "HOME": args.home, "DBUS_SESSION_BUS_ADDRESS": bus.address}))
        game.find_window()
        game.focus()
        play(checks, game, orca)


def play(checks, game, orca):
    reader = BoardReader.of(game)
    board = reader.read("opened")
    said = notification(orca, 0, "the new game at the start")
    checks.equal(said, f"New game. {tiles_text(board)}.", "what Orca said at the start")

    for number in range(1, VERIFIED_MOVES + 1):
        options = moves_possible(board)
        board = play_move(checks, game, reader, orca, board, random.choice(options),
                          f"move {number}")

    # A move that cannot change the board: after a few more moves one turns up.
    for number in range(1, 50):
        blocked = [d for d in ARROWS if slide(board, d) == board]
        if blocked:
            play_move(checks, game, reader, orca, board, blocked[0], "a blocked move")
            break
        options = moves_possible(board)
        board = play_move(checks, game, reader, orca, board, random.choice(options),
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
    lost = reader.read("lost")
    mark = orca.mark()
    game.key("Return")
    game.wait_no_prompt()
    fresh = reader.read_changed(lost, "new-game")
    said = notification(orca, mark, "the new game after Yes")
    checks.equal(said, f"New game. {tiles_text(fresh)}.", "what Orca said after Yes")
    checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("orca", body)
