#!/usr/bin/env python3
"""End-to-end test of a game won. A small player (the won_player program) reads each board off
the screen and picks the move, which is pressed as a real key, until the game reaches 2048. After
every move the screen must show what the move makes of the board before it, and the end-of-game
prompt must show exactly when the status check, worked out here from the board on the screen,
says Won (or Lost): the check scans column by column, so it can hold the prompt back past the move
that makes 2048 and bring it back after No. The won prompt must look, pixel for pixel, like a stock
information box with the won text and Yes and No buttons. No keeps the board and play goes on,
each prompt of the rules answered No, for a stretch of moves; then Yes at the next won prompt
starts a new game of two tiles."""

import os
import subprocess
import time

from harness import (PROMPT_TITLE, WAIT_TIMEOUT, Display, Failure, Game, XClient, run_checks,
                     stop_process, wait_until)
from tiles import (LOST, PLAYING, WON, UNKNOWN, explain_move, read_board, show, status,
                   tiles_of)

WON_TEXT = "恭喜你赢了!!!，是否再来一次？"
LOST_TEXT = "Sorry你输了，是否再来一次？"
# The player keeps its largest tile in the top-left corner, where the status check looks first;
# a 2048 tile made elsewhere, or pushed out of the corner, can wait for the prompt.
CORNER = "top-left"
# Bounds that whole simulated games of this player (won_player simulate) stay far inside.
MOVE_BUDGET = 3000
PLAY_ON = 10
PLAY_ON_BUDGET = 300
KEYS = {"up": "Up", "down": "Down", "left": "Left", "right": "Right"}
LOOK_INTERVAL = 0.005


class Screen:
    """Quick looks at the game window and its prompts over one X connection."""

    def __init__(self, display, game):
        self.display, self.game = display, game
        self.x = XClient(display.number)
        self.rect = game.geometry()

    def close(self):
        self.x.__exit__()

    def board(self):
        """The board on the screen, with UNKNOWN for tiles that cannot be read, and the image."""
        image = self.x.grab(*self.rect)
        return read_board(image, (0, 0)), image

    def read_changed(self, before, timeout=WAIT_TIMEOUT):
        """Waits until the screen shows a readable board other than before, the same in two
        looks in a row, and returns it; None when it does not come within the timeout."""
        deadline = time.monotonic() + timeout
        previous = None
        while time.monotonic() < deadline:
            board, image = self.board()
            readable = all(value is not UNKNOWN for row in board for value in row)
            if readable and board != before and board == previous:
                self.last_image = image
                return board
            previous = board if readable else None
            time.sleep(LOOK_INTERVAL)
        self.last_image = image
        return None

    def prompts(self):
        return self.x.viewable_windows(PROMPT_TITLE)

    def wait_prompt(self):
        return wait_until(self.prompts, "the end-of-game prompt", interval=LOOK_INTERVAL)[0]

    def wait_no_prompt(self):
        wait_until(lambda: not self.prompts(), "the prompt to close", interval=LOOK_INTERVAL)

    def grab_window(self, window):
        return grab_still(self.display, self.x, window)


def grab_still(display, x, window):
    """The pixels of a window once they hold still over two looks."""
    left, top, width, height = display.geometry(window)

    def still():
        first = x.grab(left, top, width, height)
        time.sleep(0.05)
        second = x.grab(left, top, width, height)
        return second if first.data == second.data else None

    return wait_until(still, f"window {window:#x} to hold still")


class Player:
    """The won_player program, asked for one move at a time."""

    def __init__(self, program):
        self.process = subprocess.Popen([program, "play", "--corner", CORNER], text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def close(self):
        self.process.stdin.close()
        stop_process(self.process)

    def choose(self, board):
        self.process.stdin.write(" ".join(str(value) for row in board for value in row) + "\n")
        self.process.stdin.flush()
        move = self.process.stdout.readline().strip()
        if move not in KEYS:
            raise Failure(f"the player has no move ({move!r}) for\n{show(board)}")
        return move


class Keys:
    """One xdotool that reads its commands from a pipe, so a key costs no new process."""

    def __init__(self, display):
        self.process = subprocess.Popen(["xdotool", "-"], env=display.env, text=True,
                                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)

    def close(self):
        self.process.stdin.close()
        stop_process(self.process)

    def press(self, key):
        if self.process.poll() is not None:
            raise Failure(f"xdotool ended with code {self.process.returncode}")
        self.process.stdin.write(f"key {key}\n")
        self.process.stdin.flush()


def reference_prompt(display, program, text, label):
    """The pixels of a stock message box with the prompt's title, the text, the information icon
    and Yes and No, shown on the display by the prompt_reference program."""
    runtime = os.path.join(display.home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    process = subprocess.Popen([program, PROMPT_TITLE, text], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL,
                               env={"DISPLAY": display.name, "XDG_RUNTIME_DIR": runtime})
    try:
        with XClient(display.number) as x:
            window = wait_until(lambda: x.viewable_windows(PROMPT_TITLE),
                                "the reference message box")[0]
            image = grab_still(display, x, window)
    finally:
        stop_process(process)
    display.keep(image, label)
    return image


class WonGame:
    """Plays the game with the player and checks every move and every prompt."""

    def __init__(self, checks, display, game, screen, player, keys, references):
        self.checks, self.display, self.game = checks, display, game
        self.screen, self.player, self.keys = screen, player, keys
        self.references = references
        self.moves = 0
        self.first_tile = None  # the move after which a 2048 tile first showed
        self.held_back = 0  # moves after which a 2048 tile showed with no Won from the check
        self.prompts_seen = 0
        self.board = wait_until(self._opening, "a readable opening board")
        display.keep(screen.last_image, "opened")

    def _opening(self):
        board = self.screen.read_changed(None, timeout=1)
        return board if board is not None and len(tiles_of(board)) == 2 else None

    def fail(self, message, board=None):
        self.display.keep(self.screen.board()[1], "failed")
        raise Failure(f"after {self.moves} moves: {message}"
                      + (f"\n{show(board)}" if board is not None else ""))

    def move(self):
        """Plays the player's move; returns what the status check says of the new board, once
        the prompt shows or is found absent as it says."""
        before = self.board
        direction = self.player.choose(before)
        self.keys.press(KEYS[direction])
        after = self.screen.read_changed(before)
        if after is None:
            open_prompts = self.screen.prompts()
            self.fail("a prompt is open although the status check said Playing" if open_prompts
                      else f"{direction} did not change the board on the screen", before)
        self.moves += 1
        problem = explain_move(before, after, direction)
        if problem is not None:
            # Two looks may both have caught a repaint half sent; a moment later it is whole.
            time.sleep(0.3)
            after = self.screen.read_changed(before)
            problem = explain_move(before, after, direction) if after else "no board"
        if problem is not None:
            self.fail(f"the board after {direction} is not what the rules make of\n{show(before)}"
                      f"\n{problem}", after)
        self.board = after
        verdict = status(after)
        holds_2048 = 2048 in tiles_of(after)
        if holds_2048 and self.first_tile is None:
            self.first_tile = self.moves
        self.held_back += holds_2048 and verdict != WON
        if verdict == PLAYING:
            if self.screen.prompts():
                self.fail("a prompt showed although the status check says Playing", after)
        else:
            try:
                self.prompt = self.screen.wait_prompt()
            except Failure:
                self.fail(f"no prompt although the status check says {verdict}", after)
            self.prompts_seen += 1
        return verdict

    def check_prompt(self, when):
        """The open prompt: its title, its owner, and a look identical to the stock won box and
        unlike the lost one."""
        checks, prompt = self.checks, self.prompt
        checks.equal(self.display.window_name(prompt), PROMPT_TITLE, f"prompt title {when}")
        transient = self.display.property(prompt, "WM_TRANSIENT_FOR") or ""
        checks.expect(str(hex(self.game.window)) in transient,
                      f"the prompt {when} belongs to the game window ({transient})")
        image = self.screen.grab_window(prompt)
        won, lost = self.references
        if not checks.expect(image.data == won.data and (image.width, image.height)
                             == (won.width, won.height),
                             f"the prompt {when} shows the won text, the information icon, Yes "
                             f"and No, like the stock box"):
            self.display.keep(image, "prompt-unlike-the-stock-box")
        checks.expect(image.data != lost.data, f"the prompt {when} is unlike the lost box")

    def answer_no(self, when):
        self.keys.press("n")
        self.screen.wait_no_prompt()
        board, image = self.screen.board()
        if board != self.board:
            self.display.keep(image, "after-no")
            self.fail(f"answering No {when} changed the board from\n{show(self.board)}", board)
        self.game.focus()


def body(args, checks):
    with Display(args.width, args.height, False, args.artifacts) as display:
        references = (reference_prompt(display, args.reference, WON_TEXT, "stock-won-box"),
                      reference_prompt(display, args.reference, LOST_TEXT, "stock-lost-box"))
        checks.expect(references[0].data != references[1].data,
                      "the stock boxes with the won and the lost text differ")
        with Game(display, args.binary) as game:
            game.find_window()
            game.focus()
            screen, player, keys = Screen(display, game), Player(args.player), Keys(display)
            try:
                play(checks, display, game, WonGame(checks, display, game, screen, player, keys,
                                                    references))
            finally:
                keys.close()
                player.close()
                screen.close()
            checks.equal(game.process.poll(), None, "the game is still running")
            checks.equal(game.stderr(), "", "standard error output")


def play(checks, display, game, won):
    started = time.monotonic()
    verdict = PLAYING
    while verdict == PLAYING:
        if won.moves >= MOVE_BUDGET:
            won.fail(f"no 2048 within {MOVE_BUDGET} moves", won.board)
        verdict = won.move()
    if verdict == LOST:
        won.fail("the player lost before 2048", won.board)
    display.keep(won.screen.last_image, f"won-after-{won.moves}-moves")
    print(f"a 2048 tile showed after move {won.first_tile}, the won prompt after move "
          f"{won.moves} ({time.monotonic() - started:.0f} s, "
          f"{(time.monotonic() - started) / won.moves * 1000:.0f} ms a move)", flush=True)
    won.check_prompt("at the first Won")
    won_at = won.moves
    won.answer_no("at the first Won")

    # Play on, declining every won prompt, until the rules say Won again after enough moves.
    declined = 1
    while True:
        if won.moves - won_at >= PLAY_ON_BUDGET:
            won.fail(f"no won prompt within {PLAY_ON_BUDGET} moves of playing on")
        verdict = won.move()
        if verdict == LOST:
            won.fail("the player lost while playing on", won.board)
        if verdict == WON:
            if won.moves - won_at >= PLAY_ON:
                break
            won.check_prompt(f"at move {won.moves}")
            won.answer_no(f"at move {won.moves}")
            declined += 1
    print(f"playing on: {won.moves - won_at} moves, {declined - 1} won prompts answered No, "
          f"{won.held_back} moves with a 2048 tile held back by the column scan", flush=True)
    won.check_prompt(f"at move {won.moves}")

    board = won.board
    won.keys.press("y")
    won.screen.wait_no_prompt()
    fresh = won.screen.read_changed(board)
    if fresh is None:
        won.fail("answering Yes left the board as it was", board)
    display.keep(won.screen.last_image, "after-yes")
    opening = tiles_of(fresh)
    checks.expect(len(opening) == 2 and set(opening) <= {2, 4},
                  "answering Yes starts a new game with two tiles of 2 or 4", show(fresh))
    checks.equal(won.screen.prompts(), [], "no prompt after the new game starts")
    print(f"{won.moves} moves and {won.prompts_seen} prompts in "
          f"{time.monotonic() - started:.0f} s", flush=True)


if __name__ == "__main__":
    def add_arguments(parser):
        parser.add_argument("--player", required=True, help="the won_player program")
        parser.add_argument("--reference", required=True, help="the prompt_reference program")

    run_checks("won", body, add_arguments)
