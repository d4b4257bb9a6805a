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

import time

from constants import ARROWS, LOST_TEXT, PROMPT_TITLE, WON_TEXT
from display import Display, Game, KeyPipe, ScreenArea
from harness import Failure, LinePipe, eventually, run_checks
from player import Player
from reader import BoardReader
from rules import LOST, PLAYING, WON, is_opening, show, status, tiles_of
from steps import reference_prompt

# The player keeps its largest tile in the top-left corner, where the status check looks first;
# a 2048 tile made elsewhere, or pushed out of the corner, can wait for the prompt.
CORNER = "top-left"
# Bounds that whole simulated games of this player (won_player simulate) stay far inside.
MOVE_BUDGET = 3000
PLAY_ON = 10
PLAY_ON_BUDGET = 300
LOOK_INTERVAL = 0.005


class Chooser(LinePipe):
    """The won_player program, asked for one move at a time."""

    def __init__(self, program):
        super().__init__([program, "play", "--corner", CORNER], replies=True)

    def choose(self, board):
        move = self.send(" ".join(str(value) for row in board for value in row))
        if move not in ARROWS:
            raise Failure(f"the player has no move ({move!r}) for\n{show(board)}")
        return move


class WonGame:
    """Plays the game with the chooser's moves and checks every move and every prompt."""

    def __init__(self, checks, display, game, player, chooser, references):
        self.checks, self.display, self.game = checks, display, game
        self.player, self.chooser, self.references = player, chooser, references
        self.first_tile = None  # the move after which a 2048 tile first showed
        self.held_back = 0  # moves after which a 2048 tile showed with no Won from the check
        self.prompts_seen = 0

    @property
    def moves(self):
        return self.player.moves

    @property
    def board(self):
        return self.player.board

    def fail(self, message, board=None):
        self.display.keep(self.display.screenshot(), "failed")
        raise Failure(f"after {self.moves} moves: {message}"
                      + (f"\n{show(board)}" if board is not None else ""))

    def move(self):
        """Plays the chooser's move; returns what the status check says of the new board, once
        the prompt shows or is found absent as it says."""
        before = self.board
        direction = self.chooser.choose(before)
        try:
            after, problem = self.player.step([ARROWS[direction]], direction)
        except Failure:
            self.fail("a prompt is open although the status check said Playing"
                      if self.game.prompts() else
                      f"{direction} did not change the board on the screen", before)
        if problem is not None:
            self.fail(f"the board after {direction} is not what the rules make of\n{show(before)}"
                      f"\n{problem}", after)
        verdict = status(after)
        holds_2048 = 2048 in tiles_of(after)
        if holds_2048 and self.first_tile is None:
            self.first_tile = self.moves
        self.held_back += holds_2048 and verdict != WON
        if verdict == PLAYING:
            if self.game.prompts():
                self.fail("a prompt showed although the status check says Playing", after)
        else:
            try:
                self.prompt = self.game.wait_prompt(interval=LOOK_INTERVAL)
            except Failure:
                self.fail(f"no prompt although the status check says {verdict}", after)
            self.prompts_seen += 1
        return verdict

    def check_prompt(self, when):
        """The open prompt: its title, its owner, and a look identical to the stock won box and
        unlike the lost one."""
        checks, prompt = self.checks, self.prompt
        checks.equal(self.display.x.text(prompt), PROMPT_TITLE, f"prompt title {when}")
        checks.equal(self.display.x.cardinals(prompt, "WM_TRANSIENT_FOR"), [self.game.window],
                     f"the window the prompt {when} belongs to")
        image = self.display.grab_still(prompt)
        won, lost = self.references
        if not checks.expect(image.data == won.data and (image.width, image.height)
                             == (won.width, won.height),
                             f"the prompt {when} shows the won text, the information icon, Yes "
                             f"and No, like the stock box"):
            self.display.keep(image, "prompt-unlike-the-stock-box")
        checks.expect(image.data != lost.data, f"the prompt {when} is unlike the lost box")

    def answer_no(self, when):
        self.player.send("n")
        self.game.wait_no_prompt(interval=LOOK_INTERVAL)
        board = self.player.reader.look()
        if board != self.board:
            self.player.reader.keep("after-no")
            self.fail(f"answering No {when} changed the board from\n{show(self.board)}", board)
        self.game.focus()


def body(args, checks):
    with Display(args) as display:
        references = (reference_prompt(display, args.reference, WON_TEXT, "stock-won-box"),
                      reference_prompt(display, args.reference, LOST_TEXT, "stock-lost-box"))
        checks.expect(references[0].data != references[1].data,
                      "the stock boxes with the won and the lost text differ")
        with Game(display, args.binary) as game, KeyPipe(display) as keys, \
                Chooser(args.player) as chooser:
            game.find_window()
            game.focus()
            # Quick looks at the window's place on the screen.
            reader = BoardReader(ScreenArea(display, game.geometry()), (0, 0),
                                 interval=LOOK_INTERVAL)

            def opening():
                board = reader.read_settled(timeout=1)
                return board if is_opening(board) else None

            board = eventually(opening, "a readable opening board")
            reader.keep("opened")
            player = Player(checks, keys, reader, board=board, keep=False)
            play(checks, display, WonGame(checks, display, game, player, chooser, references))
            checks.equal(game.process.poll(), None, "the game is still running")
            checks.equal(game.stderr(), "", "standard error output")


def play(checks, display, won):
    started = time.monotonic()
    verdict = PLAYING
    while verdict == PLAYING:
        if won.moves >= MOVE_BUDGET:
            won.fail(f"no 2048 within {MOVE_BUDGET} moves", won.board)
        verdict = won.move()
    if verdict == LOST:
        won.fail("the player lost before 2048", won.board)
    won.player.reader.keep(f"won-after-{won.moves}-moves")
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
    won.player.send("y")
    won.game.wait_no_prompt(interval=LOOK_INTERVAL)
    try:
        fresh = won.player.reader.read_changed(board, "after-yes")
    except Failure:
        won.fail("answering Yes left the board as it was", board)
    checks.expect(is_opening(fresh),
                  "answering Yes starts a new game with two tiles of 2 or 4", show(fresh))
    checks.equal(won.game.prompts(), [], "no prompt after the new game starts")
    print(f"{won.moves} moves and {won.prompts_seen} prompts in "
          f"{time.monotonic() - started:.0f} s", flush=True)


if __name__ == "__main__":
    def add_arguments(parser):
        parser.add_argument("--player", required=True, help="the won_player program")
        parser.add_argument("--reference", required=True, help="the prompt_reference program")

    run_checks("won", body, add_arguments)
