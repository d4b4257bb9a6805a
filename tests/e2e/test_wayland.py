#!/usr/bin/env python3
"""End-to-end test of the game on a Wayland compositor with no X server to reach: weston, either
headless (no input devices: the game can only be started, looked at and left running) or nested
in a private Xvfb (weston's window there takes xdotool's keys and mouse and passes them on, so the
game is played: it fades in, then moves, a left drag that moves the window, a right release over
a tile that collapses it around its centre and ends the game with code 0). The game gets only
WAYLAND_DISPLAY, must choose Wayland by itself and must print nothing; with --platform it gets
the QT_QPA_PLATFORM a user set too (wayland-egl), and must do the same, or the test is skipped
where Qt cannot load that platform here. Windows are found in
weston's scene graph and looked at on weston's own screenshots; the fade and the collapse, too
quick for those, on the X screen that weston draws into."""

import contextlib

from constants import (ARROWS, BACKDROP, LETTERS, PROMPT_TITLE, TILE_STARTS, WINDOW_SIZE)
from display import Display
from harness import Failure, Skip, eventually, pause, run_checks
from player import Player
from reader import BoardReader
from rules import is_lost, show, tiles_of
from steps import random_moves_until
from wayland import BACKGROUND, KeyboardFocus, WaylandGame, Weston
from wayland_frames import Frames, check_collapse, check_fade

QUIET_SECONDS = 3
# How long one click may take to bring the keyboard, and all clicks together.
CLICK_FOCUS_TIMEOUT = 5
FOCUS_TIMEOUT = 60
# How long the collapse may take before the game has ended: it bounds a failure only.
COLLAPSE_TIMEOUT = 120


def reader_of(weston, game):
    """The board of the game's main window on weston's screenshots."""
    return BoardReader(weston, lambda: (game.window() or (None,))[:2], interval=0.1)


def check_window(checks, weston, game):
    """The window shows at its size with the first game on it, cut at the corners."""
    window = eventually(lambda: game.alive() and game.window(), "the game window")
    checks.equal(window[2:], (WINDOW_SIZE, WINDOW_SIZE), "window size in the compositor")
    reader = reader_of(weston, game)
    board = reader.read("opened")
    image, window = reader.last_image, game.window()
    checks.equal(len(tiles_of(board)), 2, "tiles of a new game on the screen")
    left, top = window[:2]
    corners = [(left, top), (left + WINDOW_SIZE - 1, top),
               (left, top + WINDOW_SIZE - 1), (left + WINDOW_SIZE - 1, top + WINDOW_SIZE - 1)]
    checks.expect(all(image.pixel(x, y) == BACKGROUND for x, y in corners),
                  "the window's four corner pixels are cut away",
                  str([image.pixel(x, y) for x, y in corners]))
    middle = [(left + WINDOW_SIZE // 2, top), (left, top + WINDOW_SIZE // 2)]
    checks.expect(all(image.pixel(x, y) == BACKDROP for x, y in middle),
                  "the window's edges between the corners show the backdrop")
    return board


def check_quiet(checks, game, when):
    checks.equal(game.output(), "", f"the game's output {when}")


def play(checks, display, game, player, keyboard):
    """Moves with arrows and letters, each checked on the screen."""
    focus(display, game, keyboard)
    moves = player.play(["left", "up", "right", "down", "up", "left", "down", "right"],
                        keysets=(ARROWS, LETTERS))
    checks.expect(moves >= 4, f"{moves} moves played")


def focus(display, game, keyboard):
    """Left clicks on the window's margin until the game's window has the keyboard: weston
    gives it to a window clicked on (without xdg-activation it gives none back when a prompt
    closes); a click that a busy machine lost is made again."""
    left, top = game.window()[:2]

    def clicked_into_focus():
        if keyboard.on_game_window():
            return True
        display.xdotool("mousemove", left + 4, top + WINDOW_SIZE // 2, "click", 1)
        try:
            return eventually(lambda: game.alive() and keyboard.on_game_window(),
                              "the keyboard to enter the game window after a click",
                              CLICK_FOCUS_TIMEOUT, interval=0.05)
        except Failure:
            return False

    eventually(clicked_into_focus, "the keyboard to enter the game window, clicking on it",
               FOCUS_TIMEOUT, interval=0)


def prompts(checks, display, game, reader, keyboard):
    """Random moves until the game is lost; the prompt answered No keeps the board and asks
    again at the next key, answered Yes it starts a new game."""
    moves = random_moves_until(
        lambda *keys: display.xdotool("key", "--delay", 5, *keys), game.prompt,
        lambda: eventually(lambda: game.alive() and game.prompt(), "the play-again prompt"))
    prompt = game.prompt()
    print(f"the prompt showed within {moves} random moves", flush=True)
    checks.equal(prompt[0], PROMPT_TITLE, "title of the window the game opened")
    display.xdotool("key", "n")
    eventually(lambda: not game.prompt(), "the prompt to close after No")
    lost = reader.read("lost")
    checks.expect(is_lost(lost), "No leaves the lost board", show(lost))
    focus(display, game, keyboard)
    display.xdotool("key", "Left")
    checks.expect(bool(eventually(game.prompt, "the prompt again")), "the next key asks again")
    display.xdotool("key", "Return")
    eventually(lambda: not game.prompt(), "the prompt to close after Yes")
    fresh = reader.read("new-game")
    checks.equal(len(tiles_of(fresh)), 2, "tiles after Yes")
    return fresh


def drag(checks, display, game, reader, board, screen_width):
    """A left drag from a tile moves the window by the pointer's way and leaves the board."""
    left, top = game.window()[:2]
    x, y = left + TILE_STARTS[2] + 64, top + TILE_STARTS[2] + 64
    # Toward the middle of the screen, so that the whole board stays in view.
    dx, dy = (150 if left < (screen_width - WINDOW_SIZE) // 2 else -150), 60
    display.drag(x, y, dx, dy)
    checks.eventually(lambda: game.window()[:2], (left + dx, top + dy),
                      f"window place after a left drag by ({dx}, {dy})")
    after = reader.read("dragged")
    checks.expect(after == board, "the drag leaves the board", f"{show(board)}\n->\n{show(after)}")


def collapse(checks, display, game):
    """A right release over a tile shrinks the window's visible part around its centre and ends
    the game with code 0."""
    check_collapse(checks, display, game.process, game.window()[:2], BACKGROUND, COLLAPSE_TIMEOUT)
    checks.expect(game.window() is None, "the window is gone")


def check_platform_loads(game, platform):
    """Skips the test, naming why, where Qt cannot load the platform the user chose."""
    eventually(lambda: game.window() or game.process.poll() is not None,
               "the game window, or the game's end")
    output = game.output()
    if game.window() is None and "Qt platform plugin" in output:
        raise Skip(f"Qt's platform {platform} does not load here: {output.strip()}")


def body(args, checks):
    env = {"QT_QPA_PLATFORM": args.platform} if args.platform else {}
    with contextlib.ExitStack() as stack:
        if args.backend == "headless":
            weston = stack.enter_context(Weston(args, "headless"))
            game = stack.enter_context(WaylandGame(weston, args.binary, env))
            check_window(checks, weston, game)
            pause(QUIET_SECONDS)
            game.alive()
            check_window(checks, weston, game)
            check_quiet(checks, game, f"while it ran for {QUIET_SECONDS} s")
            return
        display = stack.enter_context(Display(args))
        weston = stack.enter_context(Weston(args, "x11", display))
        keyboard = stack.enter_context(KeyboardFocus(weston))
        fade = stack.enter_context(Frames(display, args.height // 2, args.width // 2, BACKGROUND))
        game = stack.enter_context(WaylandGame(weston, args.binary, env))
        if args.platform:
            check_platform_loads(game, args.platform)
        board = check_window(checks, weston, game)
        fade.stop()
        check_fade(checks, fade)
        left, top = game.window()[:2]
        # weston's X11 backend moves its pointer by the differences between X's motion events,
        # from where X last said the pointer entered; one entry taken in too early leaves the
        # two pointers apart. Moving to one corner and then the other pins weston's pointer
        # to an edge of its output on one of the two, and from there the two agree.
        display.xdotool("mousemove", 0, 0)
        display.xdotool("mousemove", args.width - 1, args.height - 1)
        # weston's window fills the X screen from its corner: the two share coordinates. The
        # pointer over the game window (on its margin, clear of the tiles read off the screen)
        # gives weston's window the keyboard.
        display.xdotool("mousemove", left + 4, top + WINDOW_SIZE // 2)
        player = Player(checks, lambda *keys: display.xdotool("key", *keys),
                        reader_of(weston, game), board=board)
        play(checks, display, game, player, keyboard)
        board = prompts(checks, display, game, player.reader, keyboard)
        drag(checks, display, game, player.reader, board, args.width)
        check_quiet(checks, game, "while it was played")
        collapse(checks, display, game)
        check_quiet(checks, game, "at its end")


def add_arguments(parser):
    parser.add_argument("--backend", choices=["headless", "x11"], default="headless")
    parser.add_argument("--platform", help="a QT_QPA_PLATFORM of the user's (wayland-egl)")


if __name__ == "__main__":
    run_checks("wayland", body, add_arguments)
