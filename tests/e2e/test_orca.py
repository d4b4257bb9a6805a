#!/usr/bin/env python3
"""End-to-end test of the game with Orca, the screen reader of Debian's desktops, run as a
player's session runs it: Xvfb, a session bus of the test's own, AT-SPI's bus, a speech service of
the test's own (speech.py), and Orca, which turns the game's accessibility on as it starts. Orca
runs in a PID namespace of its own, with preferences of the test's own: it neither sees nor
signals any other Orca, and one the test started before it runs on throughout. The game is heard
twice: what Orca says, the "SPEECH OUTPUT:" lines of its debug log, which it writes to a terminal
of the test's so that each arrives as it is said; and what then reaches the synthesizer. Checked
against the board read from the screen: the opening tiles, a few moves with their merges and new
tile, a blocked move, "where am I" (KP_Enter) reading every tile, and the lost prompt read aloud
and answered Yes, which announces the new game. With --late the game is played ten moves before
the screen reader is turned on (AT-SPI's bus comes up saying a screen reader runs, and Orca
starts): Orca's first words about the board must say the board on the screen, a move made then is
heard, and no older board is ever said. With --language the desktop asks for another language the
game speaks (LANGUAGE, for the game and Orca alike): the game's words are then that language's (the
prompt's buttons Qt's), and Orca's own words before them (the roles it names) are learnt from the
opening rather than checked."""

import contextlib
import os
import pty
import random
import re
import shutil
import subprocess
import threading
import tty
import unicodedata

from constants import ARROWS, LOST_TEXT, PROMPT_TITLE, TITLE, WAIT_TIMEOUT, phrases
from display import Display, Game
from harness import Failure, Skip, run_checks, stop_process
from reader import BoardReader
from player import Player
from rules import merges, moves_possible, show, slide, tiles_at
from services import AccessibilityBus, Service, SessionBus
from speech import Heard, SpeechDispatcher

VERIFIED_MOVES = 5
# Moves played before a late Orca starts.
LATE_MOVES = 10
# Orca speaks each key and each move; a busy machine may take a while to say it.
SPEECH_TIMEOUT = 30
LOSING_MOVES = 4000
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{.*\})?$")


class Words:
    """What the game says in one language, as a player expects to hear it, from the game's phrases
    in that language (constants.phrases): the sentence of each move's direction, the sentences of a
    move, a tile at its place, how items and sentences are joined, and the patterns of a new game
    and of the board."""

    def __init__(self, language):
        said = phrases(language)

        def pattern(source, *names):
            text = said[source]
            for number, name in enumerate(names, 1):
                text = text.replace(f"%{number}", "{" + name + "}")
            return text

        self.moved = {direction: said[f"{direction.capitalize()}."] for direction in ARROWS}
        self.nothing = said["Nothing moved."]
        self.merged, self.new = pattern("Merged %1.", ""), pattern("New %1.", "")
        self.tile = pattern("%1 at row %2 column %3", "value", "row", "column")
        # A joiner is what stands between its two places.
        self.items = said["%1, %2"].removeprefix("%1").removesuffix("%2")
        self.sentences = said["%1 %2"].removeprefix("%1").removesuffix("%2")
        self.new_game, self.board_pattern = pattern("New game. %1.", ""), pattern("Board: %1.", "")
        self.empty = said["empty"]

    def tiles(self, places):
        """(row, column, value) counted from 0, in board order."""
        return self.items.join(self.tile.format(value=value, row=row + 1, column=column + 1)
                               for row, column, value in places)

    def opening(self, board):
        return self.new_game.format(self.tiles(tiles_at(board)))

    def board(self, board):
        return self.board_pattern.format(self.tiles(tiles_at(board)) or self.empty)

    def names_tiles(self, line):
        """Whether a line says a board, as a new game or whole."""
        starts = (pattern.split("{}")[0] for pattern in (self.new_game, self.board_pattern))
        return any(start in line for start in starts)

    def move(self, direction, before, after):
        """What the game announces of a move, worked out from the boards on the screen."""
        said = [self.moved[direction]]
        if after == before:
            return self.sentences.join(said + [self.nothing])
        made = merges(before, direction)
        if made:
            said.append(self.merged.format(self.tiles(made)))
        expected = slide(before, direction)
        for row, column, value in tiles_at(after):
            if value != expected[row][column]:
                said.append(self.new.format(self.tiles([(row, column, value)])))
        return self.sentences.join(said)


# The languages the game speaks, each asked for as a desktop asks (LANGUAGE), with the name of
# the prompt's Yes button in Qt's translation.
LANGUAGES = {
    "en": ({}, Words("en"), "Yes"),
    "zh_CN": ({"LANGUAGE": "zh_CN"}, Words("zh_CN"), "是(Y)"),
}


class OrcaLog(Heard):
    """What Orca says: the "SPEECH OUTPUT:" lines of its debug log, which it writes to a
    terminal of the test's, so that each arrives as it is said."""

    def __init__(self, path):
        super().__init__("Orca")
        self.path = path
        self.process = None

    def alive(self):
        return self.process is None or self.process.poll() is None

    def read(self, master):
        with open(self.path, "wb") as log:
            pending = b""
            while True:
                try:
                    data = os.read(master, 65536)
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
                        self.add(found.group(1))


class Orca(Service):
    """Orca in a PID namespace of its own, where it neither sees nor signals any other Orca, on
    the session's AT-SPI bus, with preferences of the test's own, speaking through the test's
    speech-dispatcher; ready once it says the screen reader is on."""

    name = "orca"
    tools = ("orca", "unshare")
    timeout = SPEECH_TIMEOUT

    def __init__(self, artifacts, home, env, speech):
        self.prefs = os.path.join(home, "orca")
        super().__init__(artifacts, dict(
            env, SPEECHD_ADDRESS=speech.address, XDG_CONFIG_HOME=speech.client_config,
            XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"),
            GSETTINGS_BACKEND="memory"))
        self.heard = OrcaLog(os.path.join(artifacts, "orca-debug.log"))

    def prepare(self):
        self.namespace = own_pid_namespace()
        os.makedirs(self.prefs, exist_ok=True)
        # The test keeps the terminal's far end open too: with none open, reads of the near end
        # fail before Orca opens it.
        self.master, self.slave = pty.openpty()
        tty.setraw(self.slave)
        threading.Thread(target=self.heard.read, args=(self.master,), daemon=True).start()

    def started(self):
        self.heard.process = self.process

    def command(self):
        return self.namespace + ["orca", f"--user-prefs={self.prefs}",
                                 f"--debug-file={os.ttyname(self.slave)}"]

    def ready(self):
        # Its first words say the screen reader is on, in the desktop's language.
        return bool(self.heard.since(0))

    def stop(self):
        super().stop()
        os.close(self.slave)
        os.close(self.master)


def own_pid_namespace():
    """The command prefix that runs a program in PID and mount namespaces of its own, its /proc
    showing only them, all of it killed when the prefix ends; a user namespace mapping the user
    to itself where not root. Skips the test, saying why, where none can be made."""
    prefix = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
    if os.geteuid() != 0:
        prefix.insert(1, "--map-current-user")
    tried = subprocess.run(prefix + ["true"], stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=WAIT_TIMEOUT)
    if tried.returncode != 0:
        raise Skip(f"no PID namespace of its own for Orca: {tried.stderr.strip()}")
    return prefix


def as_synthesized(text):
    """A text as speech-dispatcher hands it to a synthesizer: fullwidth punctuation, as the
    prompt's, in its plain forms."""
    return unicodedata.normalize("NFKC", text)


class Ears:
    """The game heard twice, in the words of one language: what Orca says, and what then reaches
    the synthesizer. Each wait holds on both. notification is what Orca says before the words of
    a notification, once learnt."""

    def __init__(self, orca, speech, words):
        self.orca, self.speech, self.words = orca.heard, speech, words
        self.notification = None

    def mark(self):
        return self.orca.mark(), self.speech.heard.mark()

    def wait_for(self, wanted, what, since=(0, 0)):
        said = self.orca.wait_for(wanted, what, since[0], SPEECH_TIMEOUT, self.speech.explain)
        self.speech.heard.wait_for(
            lambda text: as_synthesized(text) == as_synthesized(said), f"{what}: {said!r}",
            since[1], SPEECH_TIMEOUT, self.speech.explain)
        return said


def notification(ears, since, what):
    """The game's words of the next notification Orca says from mark `since` on."""
    said = ears.wait_for(lambda line: line.startswith(ears.notification), what, since)
    return said[len(ears.notification):]


def play_move(checks, player, ears, direction, label):
    """One move key, played by the player (which checks a move that changes the board on the
    screen); checks what Orca said of it against the boards on the screen."""
    before = player.board
    mark = ears.mark()
    if slide(before, direction) == before:
        player.send(ARROWS[direction])
        said = notification(ears, mark, f"the move {label}")
        # Said once the move was handled: the board on the screen is final.
        after = player.reader.read(label)
        checks.expect(after == before, f"{label} leaves the board",
                      f"{show(before)}\n->\n{show(after)}")
    else:
        after = player.move([ARROWS[direction]], direction, label)
        said = notification(ears, mark, f"the move {label}")
    checks.equal(said, ears.words.move(direction, before, after), f"what Orca said of {label}")
    return after


class OtherOrca:
    """A process named orca, started before the test's own as a user's screen reader would be:
    it must run on through the test."""

    def __init__(self, home):
        self.path = os.path.join(home, "other", "orca")

    def __enter__(self):
        os.makedirs(os.path.dirname(self.path))
        os.symlink(shutil.which("sleep"), self.path)
        self.process = subprocess.Popen([self.path, "infinity"], stdin=subprocess.DEVNULL)
        return self

    def __exit__(self, *exc):
        stop_process(self.process)

    def alive(self):
        return self.process.poll() is None


def body(args, checks):
    random.seed()
    language, words, yes = LANGUAGES[args.language]
    with contextlib.ExitStack() as stack:
        other = stack.enter_context(OtherOrca(args.home))
        display = stack.enter_context(Display(args))
        bus = stack.enter_context(SessionBus(args.artifacts, display.env))
        speech = stack.enter_context(SpeechDispatcher(args.artifacts, args.home, display.env))
        session = dict(display.env, XDG_RUNTIME_DIR=args.runtime,
                       DBUS_SESSION_BUS_ADDRESS=bus.address, **language)

        def start_orca(screen_reader):
            stack.enter_context(AccessibilityBus(args.artifacts, display.env, bus, screen_reader))
            return Ears(stack.enter_context(Orca(args.artifacts, args.home, session, speech)),
                        speech, words)

        def start_game():
            game = stack.enter_context(Game(display, args.binary, env=dict(
                language, HOME=args.home, DBUS_SESSION_BUS_ADDRESS=bus.address)))
            game.find_window()
            game.focus()
            return game

        if args.late:
            # Played unheard, then a screen reader turned on: Qt learns of one when AT-SPI's bus
            # comes up saying so, and Orca starts on it.
            game = start_game()
            player, shown = play_unheard(checks, game)
            hear_late(checks, player, start_orca(screen_reader=True), shown)
        else:
            ears = start_orca(screen_reader=False)
            play(checks, start_game(), ears, args.language == "en", yes)
        checks.expect(other.alive(), "an Orca the test did not start runs on")


def play_unheard(checks, game):
    """LATE_MOVES verified moves with no screen reader; the player, and every board shown."""
    player = Player(checks, game.key, BoardReader.of(game))
    shown = [player.board]
    for number in range(1, LATE_MOVES + 1):
        direction = random.choice(moves_possible(player.board))
        shown.append(player.move([ARROWS[direction]], direction, f"unheard move {number}"))
    return player, shown


def hear_late(checks, player, ears, shown):
    """Orca, started once the boards `shown` were played, first says the board on the screen,
    then a move as it is made, and never an older board."""
    present, words = player.board, ears.words
    said = ears.wait_for(words.names_tiles, "Orca's first words about the board")
    checks.expect(said.endswith(words.board(present)),
                  f"Orca's first words about the board say the board on the screen: {said!r}",
                  show(present))
    before, mark = present, ears.mark()
    direction = random.choice(moves_possible(before))
    after = player.move([ARROWS[direction]], direction, "heard move")
    heard = words.move(direction, before, after)
    ears.wait_for(lambda line: line.endswith(heard), "the move made once Orca listens", mark)
    older = [board for board in shown if board != present]
    stale = [line for line in ears.orca.since(0) for board in older
             if line.endswith(words.board(board)) or line.endswith(words.opening(board))]
    checks.equal(stale, [], "what Orca said of boards older than the one on the screen")


def play(checks, game, ears, english, yes):
    """Orca's own words (the roles it names) are checked in English; in another language the
    game's words are checked after whatever Orca says before them, learnt from the opening."""
    player = Player(checks, game.key, BoardReader.of(game))
    reader, board = player.reader, player.board
    opening = ears.words.opening(board)
    said = ears.wait_for(lambda line: line.endswith(opening), "the new game at the start")
    ears.notification = said[:-len(opening)]
    checks.expect(bool(ears.notification), f"what Orca said at the start: {said!r}")
    if english:
        checks.equal(said, "notification " + opening, "what Orca said at the start")

    for number in range(1, VERIFIED_MOVES + 1):
        options = moves_possible(board)
        board = play_move(checks, player, ears, random.choice(options), f"move {number}")

    # A move that cannot change the board: after a few more moves one turns up.
    for number in range(1, 50):
        blocked = [d for d in ARROWS if slide(board, d) == board]
        if blocked:
            play_move(checks, player, ears, blocked[0], "a blocked move")
            break
        options = moves_possible(board)
        board = play_move(checks, player, ears, random.choice(options), f"extra move {number}")
    else:
        raise Failure("no blocked move turned up in 50 moves")

    mark = ears.mark()
    game.key("KP_Enter")
    described = ears.words.board(board)
    said = ears.wait_for(lambda line: line.startswith(TITLE) and line.endswith(described),
                         "where am I", mark)
    if english:
        checks.equal(said, f"{TITLE} frame {described}", "what Orca said for where am I")

    # Played on to the end one key at a time, each awaited as a player would hear it out.
    mark = ears.mark()
    for moves in range(LOSING_MOVES):
        if game.prompts():
            break
        heard = ears.mark()
        game.key(random.choice(list(ARROWS.values())))
        notification(ears, heard, f"losing move {moves + 1}")
    game.wait_prompt()
    said = ears.wait_for(lambda line: line.endswith(PROMPT_TITLE), "the lost prompt", mark)
    if english:
        checks.equal(said, f"alert {PROMPT_TITLE}", "what Orca said of the prompt first")
    ears.wait_for(lambda line: line == LOST_TEXT, "the lost prompt's text", mark)
    said = ears.wait_for(lambda line: line.startswith(yes), "the prompt's Yes button", mark)
    if english:
        checks.expect(said.startswith("Yes push button"), f"what Orca said of Yes: {said!r}")
    lost = reader.read("lost")
    mark = ears.mark()
    game.key("Return")
    game.wait_no_prompt()
    fresh = reader.read_changed(lost, "new-game")
    said = notification(ears, mark, "the new game after Yes")
    checks.equal(said, ears.words.opening(fresh), "what Orca said after Yes")
    checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    def add_arguments(parser):
        parser.add_argument("--language", choices=LANGUAGES, default="en")
        parser.add_argument("--late", action="store_true",
                            help="start Orca after some moves, the screen reader turned on then")

    run_checks(lambda args: ".".join(["orca"] + ["late"] * args.late
                                     + [args.language] * (args.language != "en")),
               body, add_arguments)
