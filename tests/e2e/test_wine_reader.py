#!/usr/bin/env python3
"""End-to-end test of what a screen reader hears and reads of the Windows executable under Wine, in
a prefix and on a display of the test's own (wine.py), in English or, with --language zh_CN, in
Chinese. The reader is the tests' own accessibility client (tests/win32/accessibility_client.cpp,
of the Windows build under test), run beside the game as a screen reader runs: a WinEvent listener,
out of context, that reads each live region change and each cell's name change back through
Microsoft Active Accessibility; the same client reads the board's table from another process and
raises the system's screen-reader flag as screen readers do.

The game is played ten moves with the flag lowered: nothing is heard, though every cell's change
is. Then the flag is raised, and the game must say the board as it is then, once, and then each
move, each checked against the boards read from the screen; no older board is ever said. Wine
keeps each process's screen-reader flag from its first read (SystemParametersInfo's cache), so a
game already running cannot learn of it there: the listener, which read the flag before it was
raised, is the control that shows it. Where it does, the test says so, checks that the running game
stays silent, and hears a second game started with the flag raised: its opening once, then each
move. A cell read through Microsoft Active Accessibility says its row and column. The game loads
no UI Automation at all. The first argument, the tests' own window_texts.exe, is taken as the other
Wine tests take it and not used."""

import functools
import os
import random
import re
import subprocess

from constants import ARROWS, TOOL_TIMEOUT, WAIT_TIMEOUT, phrases
from display import Display
from harness import Failure, pause, run_checks
from player import Player
from reader import BoardReader
from rules import merges, moves_possible, slide, tiles_at
from services import Service
from speech import Heard
from wine import Wine, WineGame, choose_build

UNHEARD_MOVES = 10
HEARD_MOVES = 3
# How long events that must not come are given to come, once every event before them has.
QUIET_SECONDS = 0.5


class Words:
    """The game's words in a language, put together from its phrases (constants.phrases) as
    ui/narration.cpp puts them together: each place filled in one pass."""

    def __init__(self, language):
        self.phrases = phrases(language)

    def say(self, source, *values):
        return re.sub(r"%([1-9])", lambda place: str(values[int(place.group(1)) - 1]),
                      self.phrases[source])

    def place(self, value, row, column):
        """A tile, or a cell's name, at its row and column (from 0)."""
        return self.say("%1 at row %2 column %3", value, row + 1, column + 1)

    def places(self, tiles):
        return functools.reduce(lambda before, item: self.say("%1, %2", before, item),
                                (self.place(value, row, column) for row, column, value in tiles))

    def sentences(self, *sentences):
        return functools.reduce(lambda before, next_: self.say("%1 %2", before, next_), sentences)

    def board(self, board):
        tiles = tiles_at(board)
        return self.say("Board: %1.", self.places(tiles) if tiles else self.phrases["empty"])

    def opening(self, board):
        return self.say("New game. %1.", self.places(tiles_at(board)))

    def move(self, direction, before, after):
        said = [self.phrases[direction.capitalize() + "."]]
        if after == before:
            return self.sentences(*said, self.phrases["Nothing moved."])
        if merges(before, direction):
            said.append(self.say("Merged %1.", self.places(merges(before, direction))))
        slid = slide(before, direction)
        said += [self.say("New %1.", self.place(value, row, column))
                 for row, column, value in tiles_at(after) if value != slid[row][column]]
        return self.sentences(*said)

    def cell(self, value):
        return str(value) if value else self.phrases["empty"]


class Events(Heard):
    """The listener's lines as it writes them to its log: "live", "cell" and "flag", each a kind,
    a tab and a text."""

    def __init__(self, listener):
        super().__init__("the listener")
        self.listener, self.offset = listener, 0

    def poll(self):
        with open(self.listener.log_path, "rb") as log:
            log.seek(self.offset)
            text = log.read()
        whole = text[:text.rfind(b"\n") + 1]
        self.offset += len(whole)
        for line in whole.decode().splitlines():
            if line.split("\t")[0] in ("ready", "live", "cell", "flag"):
                self.add(line)

    def alive(self):
        return self.listener.process.poll() is None

    def texts(self, kind, since=0):
        return [line.split("\t", 1)[1] for line in self.since(since)
                if line.startswith(kind + "\t")]

    def wait(self, kind, what, since):
        """The text of the next line of a kind from mark `since` on."""
        line = self.wait_for(lambda line: line.startswith(kind + "\t"), what, since, WAIT_TIMEOUT)
        return line.split("\t", 1)[1]

    def wait_count(self, kind, count, what, since):
        self.wait_for(lambda _: len(self.texts(kind, since)) >= count, what, since, WAIT_TIMEOUT)


class Listener(Service):
    """The accessibility client listening in the test's Wine prefix; ready once it listens, with
    the screen-reader flag as it read it then."""

    name = "listener"

    def __init__(self, artifacts, wine, client):
        super().__init__(artifacts, wine.client_env)
        self.argv = [wine.loader, client, "--listen"]
        self.events = Events(self)

    def command(self):
        return self.argv

    def ready(self):
        return next(iter(self.events.texts("ready")), None)


def changed_cells(before, after):
    return sum(before[row][column] != after[row][column] for row in range(5) for column in range(5))


def check_silent_moves(checks, player, events, count, when):
    """Plays count moves, each checked on the screen: every cell's change is heard, and no
    announcement."""
    mark, changes = events.mark(), 0
    for number in range(1, count + 1):
        before = player.board
        direction = random.choice(moves_possible(before))
        changes += changed_cells(before, player.move([ARROWS[direction]], direction,
                                                     f"{when} move {number}"))
    events.wait_count("cell", changes, f"the cells' {changes} changes {when}", mark)
    pause(QUIET_SECONDS)
    checks.equal(events.texts("live", mark), [], f"what was heard of {count} moves {when}")


def check_heard_moves(checks, player, events, words, first):
    """first is a mark and what must be heard from it on before any move is made (the game as it
    stands); then each of a few moves, in any direction, a blocked one too, is heard as the game
    says it before the next is made. All that was heard from the mark on must be that, in
    order."""
    mark, expected = first
    for number in range(1, HEARD_MOVES + 1):
        events.wait_count("live", len(expected), f"the announcement {expected[-1]!r}", mark)
        before = player.board
        direction = random.choice(list(ARROWS))
        if slide(before, direction) == before:
            player.send(ARROWS[direction])
            after = before
        else:
            after = player.move([ARROWS[direction]], direction, f"heard move {number}")
        expected.append(words.move(direction, before, after))
    events.wait_count("live", len(expected), f"the announcement {expected[-1]!r}", mark)
    checks.equal(events.texts("live", mark), expected,
                 "what was heard once the flag was raised: the board as it was, once, then each "
                 "move")


def run_client(wine, client, *argv):
    """The accessibility client run to its end with the game's loader; its standard output."""
    try:
        done = subprocess.run([wine.loader, client, *argv], env=wine.client_env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=TOOL_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure(f"accessibility_client {' '.join(argv)} did not end in time") from None
    if done.returncode != 0:
        raise Failure(f"accessibility_client {' '.join(argv)} failed ({done.returncode}): "
                      f"{done.stderr.decode(errors='replace')}")
    return done.stdout.decode()


def check_board_read(checks, wine, client, words, board):
    """The board's table read from another process: each cell named by its tile and described by
    its row and column."""
    text = run_client(wine, client)
    cells = [line.strip().split("\t")[1:] for line in text.splitlines()
             if line.strip().startswith("cell\t")]
    expected = [[words.cell(value), words.place(words.cell(value), row, column)]
                for row in range(5) for column, value in enumerate(board[row])]
    checks.expect(cells == expected, "each cell's name and its description by its row and column, "
                  "read from another process", f"read: {cells}\nexpected: {expected}")


def loaded_libraries(game):
    """The Windows libraries the game's process has mapped."""
    with open(f"/proc/{game.process.pid}/maps") as maps:
        return set(re.findall(r"([\w.-]+\.dll)$", maps.read(), re.IGNORECASE | re.MULTILINE))


def body(args, checks):
    random.seed()
    bits, build = choose_build({32: args.win32, 64: args.win64})
    executable, client = (os.path.join(build, "bin", name)
                          for name in ("ulvreth-2048.exe", "accessibility_client.exe"))
    if not os.path.isfile(client):
        raise Failure(f"no accessibility client {client} in the Windows build")
    words = Words(args.language)
    language = None if args.language == "en" else args.language
    with Display(args) as display, Wine(display, bits, language) as wine, \
            Listener(display.artifacts, wine, client) as listener:
        events = listener.events
        checks.equal(listener.readiness, "0", "the screen-reader flag before the test raises it")
        with WineGame(display, wine, executable) as game:
            game.find_window()
            game.focus()
            player = Player(checks, game.key, BoardReader.of(game))
            check_silent_moves(checks, player, events, UNHEARD_MOVES, "with the flag lowered")
            libraries = {name.lower() for name in loaded_libraries(game)}
            checks.expect("oleacc.dll" in libraries and "uiautomationcore.dll" not in libraries,
                          "the game has Microsoft Active Accessibility and no UI Automation",
                          str(sorted(libraries)))

            # From here on, all that is heard is checked, in order: nothing older is said.
            mark = events.mark()
            run_client(wine, client, "--screen-reader", "on")
            late = events.wait("flag", "the broadcast of the raised screen-reader flag", mark)
            game.focus()
            if late == "1":
                check_heard_moves(checks, player, events, words,
                                  (mark, [words.board(player.board)]))
                check_board_read(checks, wine, client, words, player.board)
                return
            print("not shown by this Wine: a process that read the screen-reader flag keeps what "
                  "it read (the listener, which read it before it was raised, still reads it "
                  "lowered), so the running game cannot learn of a screen reader started now; a "
                  "second game, started with the flag raised, is heard", flush=True)
            check_silent_moves(checks, player, events, 1, "once the flag is raised")
        with WineGame(display, wine, executable) as game:
            game.find_window()
            game.focus()
            player = Player(checks, game.key, BoardReader.of(game))
            check_heard_moves(checks, player, events, words, (mark, [words.opening(player.board)]))
            check_board_read(checks, wine, client, words, player.board)


def add_arguments(parser):
    parser.add_argument("--win32", default="", help="the 32-bit Windows build folder")
    parser.add_argument("--win64", default="", help="the 64-bit Windows build folder")
    parser.add_argument("--language", choices=("en", "zh_CN"), default="en")


if __name__ == "__main__":
    run_checks(lambda args: "wine.reader" + ("" if args.language == "en" else
                                             f".{args.language}"), body, add_arguments)
