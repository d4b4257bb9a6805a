#!/usr/bin/env python3
"""End-to-end test of a game played to the end: random moves until the board is lost, then the
play-again prompt, answered No (the board stays, the next move key asks again) and at last Yes
(a new game of two tiles). While the prompt is open, neither move keys nor a right-button release
over a tile act on the game window. With --language the desktop asks for another language: the
prompt's buttons then read in it, in the AT-SPI tree and on the screen (the prompt, pixel for
pixel, the stock box of that language), and the same keys answer."""

import contextlib
import random

import atspi
from constants import LOST_TEXT, PROMPT_TITLE, TILE_STARTS
from display import Display, Game
from harness import pause, run_checks
from reader import BoardReader
from rules import is_lost, is_opening, show
from steps import play_until_prompt, reference_prompt

# Per run with and without a window manager: the answers No, the move key that asks again after
# each of them, and the answer Yes; the two runs together use every key that answers.
ANSWERS = {
    False: (["n", "Escape"], ["Left", "d"], "y"),
    True: (["Escape", "n"], ["Up", "a"], "Return"),
}
# How long input that must change nothing is given to act: nothing marks its absence.
QUIET_SECONDS = 0.5
# Other languages a desktop may ask for, with the names of the prompt's Yes and No buttons in
# Qt's translation of it.
LANGUAGES = {"zh_CN": ({"LANGUAGE": "zh_CN"}, ["是(Y)", "否(N)"])}


def check_prompt(checks, display, game, prompt, when):
    checks.equal(display.x.text(prompt), PROMPT_TITLE, f"prompt title {when}")
    transient = display.x.cardinals(prompt, "WM_TRANSIENT_FOR")
    checks.equal(transient, [game.window], f"the window the prompt {when} belongs to")


def check_language(checks, display, game, prompt, references, buttons):
    """The prompt's buttons read in the language, in the AT-SPI tree and on the screen, which
    shows the stock box of that language, and not the English one."""
    app = atspi.application(game.process.pid)
    box = atspi.wait_for(lambda: next((window for window in atspi.children(app)
                                       if window.name == PROMPT_TITLE), None),
                         "the prompt on the AT-SPI bus")
    names = [button.name for button in atspi.find(atspi.descendants(box), "push button")]
    checks.equal(sorted(names), sorted(buttons), "the prompt's buttons in the AT-SPI tree")
    image = display.grab_still(prompt)
    display.keep(image, "prompt")
    stock, english = references
    same = (image.width, image.height, image.data) == (stock.width, stock.height, stock.data)
    checks.expect(same, "the prompt shows the stock box of its language, pixel for pixel")
    checks.expect(image.data != english.data, "the prompt is unlike the English stock box")


def in_language(stack, args):
    """The display for a game on a desktop asking for another language, read through AT-SPI; the
    game's environment; and the check of its prompt, against the stock boxes of that language and
    of English, shown before the game starts."""
    atspi.require()
    display, bus = atspi.reading_session(stack, args)
    language, buttons = LANGUAGES[args.language]
    # Out of every box's way: a button under the pointer is drawn lit.
    display.xdotool("mousemove", 0, 0)
    references = (reference_prompt(display, args.reference, LOST_TEXT, "stock-box", language),
                  reference_prompt(display, args.reference, LOST_TEXT, "english-box"))
    env = dict(language, DBUS_SESSION_BUS_ADDRESS=bus.address,
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    return display, env, lambda checks, game, prompt: check_language(
        checks, display, game, prompt, references, buttons)


def body(args, checks):
    random.seed()
    with contextlib.ExitStack() as stack:
        if args.language == "en":
            display, env, check_words = stack.enter_context(Display(args)), {}, None
        else:
            display, env, check_words = in_language(stack, args)
        game = stack.enter_context(Game(display, args.binary, env=env))
        game.find_window()
        game.focus()
        reader = BoardReader.of(game)
        reader.read("opened")

        moves = play_until_prompt(game)
        print(f"the prompt showed within {moves} random moves", flush=True)
        prompt = game.wait_prompt()
        lost = reader.read_settled("lost")
        checks.expect(is_lost(lost), "the prompt shows on a lost board: full, no equal neighbours",
                      show(lost))
        check_prompt(checks, display, game, prompt, "after the last move")

        # Move keys while the prompt is open reach the prompt, not the board.
        game.key("Left", "s")
        pause(QUIET_SECONDS)
        checks.equal(game.prompts(), [prompt], "the same prompt is open after more move keys")

        # A right-button release over a tile, away from the prompt, neither collapses the window
        # nor closes the prompt: the window takes no input until the prompt is answered.
        place = game.geometry()
        display.xdotool("mousemove", place[0] + TILE_STARTS[0] + 60, place[1] + TILE_STARTS[4] + 60,
                        "click", 3)
        pause(QUIET_SECONDS)
        checks.equal(game.process.poll(), None, "the game runs on after a right click on a tile")
        checks.equal(game.geometry(), place,
                     "the window keeps its place and size after a right click on a tile")
        checks.equal(game.prompts(), [prompt], "the same prompt is open after a right click")
        checks.expect(reader.read("after-right-click") == lost,
                      "a right click on a tile under the prompt leaves the board")

        no_answers, ask_keys, yes_answer = ANSWERS[display.managed]
        for answer, move_key in zip(no_answers, ask_keys):
            game.key(answer)
            game.wait_no_prompt()
            board = reader.read(f"after-{answer}")
            checks.expect(board == lost, f"answering {answer} keeps the board", show(board))
            game.focus()
            game.key(move_key)
            prompt = game.wait_prompt()
            check_prompt(checks, display, game, prompt, f"after {move_key} on the lost board")
            # Asked by one key, its buttons as they show first: the random moves before the
            # first prompt may have moved its focus.
            if check_words is not None and move_key == ask_keys[0]:
                check_words(checks, game, prompt)
            board = reader.read_settled(f"asked-again-{move_key}")
            checks.expect(board == lost, f"{move_key} on the lost board changes nothing",
                          show(board))

        game.key(yes_answer)
        game.wait_no_prompt()
        fresh = reader.read_changed(lost, f"after-{yes_answer}")
        checks.expect(is_opening(fresh),
                      f"answering {yes_answer} starts a new game with two tiles of 2 or 4",
                      show(fresh))
        checks.equal(game.prompts(), [], "no prompt after the new game starts")
        checks.equal(game.process.poll(), None, "the game is still running")
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    def add_arguments(parser):
        parser.add_argument("--language", choices=["en", *LANGUAGES], default="en")
        parser.add_argument("--reference", help="the prompt_reference program (other languages)")

    run_checks("lost", body, add_arguments)
