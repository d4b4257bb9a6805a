#!/usr/bin/env python3
"""End-to-end test of the Windows executable under Wine with a Chinese input method on, as Chinese
players have Microsoft Pinyin: fcitx5 with its pinyin engine (fcitx.py), reaching Wine through XIM.
The control first: Wine's notepad commits 你好 from "nihao" and a space, fcitx5's panel showing
meanwhile, else the input method is not live and the test fails. Then the game: its window has no
input method context, as its own thread sees it; W, A, S, D, the arrows, and each of them after a
letter that opens a composition, move the board as the rules say; keys of every kind after such a
letter (letters, digits, space, punctuation with and without Shift, the keys that commit or cancel
a composition) leave the board alone; it keeps running and prints nothing; and no window of the
input method shows beside it. Where one does, a window of the test's own without an input method
context tells whether this Wine could have kept it off (Wine 8 hands every window to XIM, whatever
its context): if not, the test says what Wine could not show. The binary argument is
window_texts.exe, which reads notepad's text, shows the window without a context and asks a
window's own thread through the hook DLL (--hook)."""

import os

from Xlib import X
from Xlib.error import XError

from constants import ARROWS, TITLE
from display import Display
from fcitx import MODIFIERS, Fcitx
from harness import Failure, eventually, pause, run_checks, stop_process
from player import Player
from reader import BoardReader
from rules import show
from services import SessionBus
from wine import Wine, WineGame, choose_build

# How long keys that must change nothing, or open no window, are given to act: nothing marks the
# absence of either.
QUIET_SECONDS = 0.5
# Pinyin for 你好, and the space that commits its first candidate.
PINYIN = ["n", "i", "h", "a", "o"]
COMMITTED = "你好"
NOTEPAD_CLASS = "Notepad"
BARE_TITLE = "window without an input context"
# W, A, S and D in that order, then the arrows (xdotool key names with their moves).
LETTER_MOVES = [("w", "up"), ("a", "left"), ("s", "down"), ("d", "right")]
MOVES = LETTER_MOVES + [(key, direction) for direction, key in ARROWS.items()]
# A letter that opens a pinyin composition, and keys that act on an open one, each typed after it:
# more pinyin, candidate numbers, the space that commits, punctuation that commits and adds a
# full-width mark, the same with Shift, and Return, BackSpace, Escape and Tab. None moves the board
# (the game ignores Shift, so no Shift with W, A, S or D).
OPENER = "n"
QUIET_KEYS = ["i", "h", "o", "q", "z", "1", "5", "0", "space", "comma", "period", "semicolon",
              "apostrophe", "slash", "bracketleft", "bracketright", "minus", "equal", "grave",
              "backslash", "shift+1", "shift+2", "shift+9", "shift+comma", "shift+period",
              "shift+slash", "shift+semicolon", "shift+apostrophe", "shift+minus",
              "shift+bracketleft", "Return", "BackSpace", "Escape", "Tab"]


class NewWindows:
    """The top-level windows that show beside those there when it starts watching: mapped, as the
    X server reports it (MapNotify on the root), so that an input method's panel that shows and
    goes again between two looks counts too, or viewable now."""

    def __init__(self, x):
        self.x = x
        x.select_events(x.root, X.SubstructureNotifyMask)
        self.start()
        self.first = self.there

    def viewable(self):
        found = set()
        for window in self.x.tree(self.x.root)[1]:
            try:
                if self.x.viewable(window):
                    found.add(window)
            except XError:
                continue
        return found

    def start(self):
        """Takes the windows that show now as there from the start."""
        self.x.events()
        self.there = self.viewable()

    def start_alone(self, window):
        """Waits until no window shows but those there at the first start and the given one (an
        input method's panel of an earlier program goes once that window has the focus), then
        starts."""
        eventually(lambda: self.viewable() <= self.first | {window},
                   "the windows of earlier programs to go",
                   show=lambda: [f"{found:#x} ({self.kind(found)})"
                                 for found in self.viewable() - self.first - {window}])
        self.start()

    def since(self):
        """'window (its WM_CLASS)' of each new window mapped since the last look or viewable
        now."""
        mapped = {event.window.id for event in self.x.events() if event.type == X.MapNotify}
        return [f"{window:#x} ({self.kind(window)})"
                for window in sorted((mapped | self.viewable()) - self.there)]

    def kind(self, window):
        try:
            return (self.x.text(window, "WM_CLASS") or "").replace("\0", " ").strip()
        except XError:
            return "gone"


def windows_path(path):
    """A Linux path as Wine's Z: drive shows it."""
    return "Z:" + path.replace("/", "\\")


def focus(display, window):
    """Gives a window the keyboard focus, as a window manager would."""
    display.xdotool("windowfocus", "--sync", window)
    eventually(lambda: display.x.focus() == window, f"window {window:#x} to take the focus",
               interval=0.05)


def input_context(wine, args, title):
    """"some" or "none": the input method context of the window with that title, asked in its
    own thread through the hook DLL."""
    text, code = wine.output(args.binary, "context", title, windows_path(args.hook))
    if code != 0:
        raise Failure(f"cannot ask the window {title!r} for its input context ({code}): {text}")
    return text.strip()


def check_notepad(checks, display, wine, args, watch):
    """The control of the input method: typed into Wine's notepad, "nihao" shows a window of the
    input method and a space commits 你好; notepad has an input method context. Fails the test,
    saying the input method is not live, where either does not happen."""
    process = wine.start("notepad")
    try:
        window = eventually(
            lambda: next((found for found in display.x.tree(display.x.root)[1]
                          if display.x.viewable(found) and
                          (display.x.text(found, "WM_CLASS") or "").startswith("notepad.exe")),
                         None), "notepad's window")
        focus(display, window)
        checks.equal(input_context(wine, args, display.x.text(window)), "some",
                     "notepad's input method context (the control of the question)")
        watch.start_alone(window)
        display.xdotool("key", "--delay", 20, *PINYIN)
        try:
            shown = eventually(watch.since, "a window of the input method over notepad")
        except Failure:
            raise Failure("the input method is not live: typing nihao into Wine's notepad showed "
                          "no window of fcitx5") from None
        print(f"typing nihao into notepad showed {shown}", flush=True)
        display.screenshot("notepad-composing")
        display.xdotool("key", "space")

        def committed():
            text, code = wine.output(args.binary, "edit", NOTEPAD_CLASS)
            return text if code == 0 and text == COMMITTED else None

        try:
            eventually(committed, f"notepad to hold {COMMITTED}")
        except Failure:
            text, _ = wine.output(args.binary, "edit", NOTEPAD_CLASS)
            raise Failure(f"the input method is not live: nihao and a space made notepad's text "
                          f"{text!r}, not {COMMITTED!r}") from None
        print(f"the input method is live: notepad commits {COMMITTED}", flush=True)
        display.screenshot("notepad-committed")
    finally:
        stop_process(process)


def wine_composes_without_context(checks, display, wine, args, watch):
    """The windows of the input method that a letter typed into a window of the test's own
    without an input method context shows, waited for: none where Wine keeps the input method off
    such a window, as Windows does."""
    process = wine.start(args.binary, "bare", BARE_TITLE)
    try:
        window = eventually(lambda: display.x.windows(name=BARE_TITLE), "the bare window")[0]
        focus(display, window)
        checks.equal(input_context(wine, args, BARE_TITLE), "none",
                     "the bare window's input method context (the control of the question)")
        watch.start_alone(window)
        display.xdotool("key", OPENER)
        try:
            return eventually(watch.since, "a window of the input method over the bare window")
        except Failure:
            return []
    finally:
        stop_process(process)


def play_game(checks, display, wine, args, executable, watch):
    """The game with pinyin on: no input method context; the moves, the quiet keys; running, no
    output. Returns the windows that showed beside the game, by the keys that preceded them."""
    with WineGame(display, wine, executable) as game:
        game.find_window()
        game.focus()
        reader = BoardReader.of(game)
        board = reader.read("opened")
        checks.equal(input_context(wine, args, TITLE), "none",
                     "the game window's input method context, as its own thread sees it")
        watch.start_alone(game.window)
        player = Player(checks, game.key, reader, board=board)
        shown = {}
        for key, direction in LETTER_MOVES:
            player.press([key], direction)
        shown["W, A, S and D"] = watch.since()
        left, top, width, height = game.geometry()
        image = display.screenshot()
        image.picture.crop((left, top, left + width, top + height)).save(
            os.path.join(args.artifacts, "board-after-wasd.png"))
        for key, direction in MOVES[len(LETTER_MOVES):]:
            player.press([key], direction)
        shown["the arrows"] = watch.since()

        game.key(*(key for quiet in QUIET_KEYS for key in (OPENER, quiet)))
        pause(QUIET_SECONDS)
        board = reader.read("after-quiet-keys")
        checks.expect(board == player.board, f"keys of every kind after {OPENER} leave the board",
                      f"{show(player.board)}\n->\n{show(board)}")
        shown["keys of every kind after " + OPENER] = watch.since()
        for key, direction in MOVES:
            player.press([OPENER, key], direction, f"{OPENER} then {key}")
        pause(QUIET_SECONDS)
        shown[f"{OPENER} then each move key"] = watch.since()
        checks.equal(game.process.poll(), None, "the game is still running")
        checks.equal(game.output(), "", "the game's output")
    return shown


def body(args, checks):
    _, build = choose_build({64: args.win64})
    executable = os.path.join(build, "bin", "ulvreth-2048.exe")
    with Display(args) as display, \
            SessionBus(args.artifacts, display.env, "fcitx5-bus") as bus, \
            Fcitx(display, bus):
        wine = Wine(display, 64)
        # Wine's X programs reach fcitx5 through XIM, as on a desktop that runs it.
        wine.env["XMODIFIERS"] = MODIFIERS
        with wine:
            watch = NewWindows(display.x)
            check_notepad(checks, display, wine, args, watch)
            shown = play_game(checks, display, wine, args, executable, watch)
            # Where windows showed, whether Wine could have kept them off the game.
            beside_bare = any(shown.values()) and \
                wine_composes_without_context(checks, display, wine, args, watch)
            if beside_bare:
                print("NOT SHOWN BY WINE: this Wine hands every window to the input method, "
                      "also one without an input method context, which Windows keeps it off: "
                      f"a letter in the test's own such window showed {beside_bare}", flush=True)
            for keys, windows in shown.items():
                if beside_bare and windows:
                    print(f"NOT SHOWN BY WINE: {keys} showed {windows} beside the game",
                          flush=True)
                else:
                    checks.expect(not windows, f"no window of the input method shows for {keys}",
                                  f"shown: {windows}")


def add_arguments(parser):
    parser.add_argument("--hook", required=True, help="input_context_hook.dll")
    parser.add_argument("--win64", required=True, help="the 64-bit Windows build folder")


if __name__ == "__main__":
    run_checks("wine.ime", body, add_arguments)
