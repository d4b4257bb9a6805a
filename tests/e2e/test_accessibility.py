#!/usr/bin/env python3
"""End-to-end test of the game as a screen reader reads it through AT-SPI, on a session bus of
the test's own with AT-SPI's bus and Qt's accessibility on: the window is a frame named by its
title holding a 5 × 5 table named "Board" and its announcement, and no labels; after each of a
few verified moves every cell's name and place agree
with the board on the screen, and the move raises name changes for exactly the cells it changed;
the lost prompt reads its title and text, and its No button, pressed through the action
interface, answers it and keeps the board."""

import contextlib
import random

import atspi
from constants import ARROWS, LOST_TEXT, PROMPT_TITLE, TITLE
from display import Game
from harness import Failure, eventually, run_checks
from player import Player
from reader import BoardReader
from rules import is_lost, moves_possible, show
from steps import play_until_prompt

VERIFIED_MOVES = 6
WARM_UP_MOVES = 5


def caption(value):
    return "empty" if value == 0 else str(value)


def expected_cells(board):
    return [[(caption(board[row][column]), (row, column)) for column in range(5)]
            for row in range(5)]


def changed_places(before, after):
    return sorted((row, column) for row in range(5) for column in range(5)
                  if before[row][column] != after[row][column])


def check_tree(checks, app):
    everything = atspi.descendants(app)
    tree = "\n".join(atspi.outline(app))
    frames = atspi.children(app)
    checks.equal([(atspi.role(frame), frame.name) for frame in frames], [("frame", TITLE)],
                 "the application's one window")
    inside = atspi.children(frames[0]) if frames else []
    checks.equal([(atspi.role(child), child.name) for child in inside][:1], [("table", "Board")],
                 "what the frame holds first: the board")
    checks.equal([atspi.role(child) for child in inside][1:], ["notification"],
                 "what the frame holds beside the board: its announcement")
    if not inside or atspi.role(inside[0]) != "table":
        raise Failure("no board table to read:\n" + tree)
    table = inside[0]
    grid = table.queryTable()
    checks.equal((grid.nRows, grid.nColumns), (5, 5), "the table's rows and columns")
    roles = sorted(atspi.role(accessible) for accessible in everything)
    checks.expect(roles == sorted(["frame", "table", "notification"] + ["table cell"] * 25),
                  "beneath the application: the frame, the table, 25 cells and the "
                  "announcement, no label", tree)
    return table


def check_cells(checks, table, board, when):
    read = atspi.cells(table)
    checks.expect(read == expected_cells(board),
                  f"every cell's name and place agree with the screen {when}",
                  f"screen:\n{show(board)}\nread: {read}")


def move_heard(checks, player, table, listener, direction, number):
    """Makes one move that changes the board; checks it on the screen, then the name changes
    against the cells it changed, then every cell."""
    listener.take()
    board = player.board
    after = player.move([ARROWS[direction]], direction, f"move {number}: {ARROWS[direction]}",
                        f"move{number}-{direction}")
    listener.settle(table)
    # Each event as a screen reader takes it: the cell's place, and its name read afresh.
    heard = []
    for source in listener.take():
        source.clear_cache()
        # The move's announcement renames the frame's notification too.
        if atspi.role(source) != "table cell":
            continue
        index = source.getIndexInParent()
        heard.append((index // 5, index % 5, source.name))
    heard.sort()
    changed = sorted((row, column, caption(after[row][column]))
                     for row, column in changed_places(board, after))
    checks.expect(heard == changed,
                  f"move {number} raises a name change for exactly the {len(changed)} cells "
                  "it changed, with their new names", f"heard {heard}\nchanged {changed}")
    check_cells(checks, table, after, f"after move {number}")


def answer_lost_prompt(checks, game, reader, app):
    play_until_prompt(game)
    game.wait_prompt()

    def lost_board():
        board = reader.read()
        return board if is_lost(board) else None

    # The prompt's own loop paints the last move.
    lost = eventually(lost_board, "the lost board on the screen")

    def prompt():
        found = [window for window in atspi.children(app) if window.name == PROMPT_TITLE]
        return found[0] if found else None

    box = atspi.wait_for(prompt, "the prompt on the AT-SPI bus")
    checks.equal(box.name, PROMPT_TITLE, "the prompt's name, its title")
    inside = atspi.descendants(box)
    tree = "\n".join(atspi.outline(box))
    checks.expect(atspi.role(box) in ("alert", "dialog"),
                  f"the prompt reads as an alert or dialog ({atspi.role(box)})", tree)
    checks.equal(len(atspi.find(inside, "label", LOST_TEXT)), 1, "labels reading the lost text")
    buttons = atspi.find(inside, "push button")
    checks.equal(sorted(button.name for button in buttons), ["No", "Yes"], "the prompt's buttons")
    for button in buttons:
        checks.expect(button.getState().contains(atspi.pyatspi.STATE_FOCUSABLE),
                      f"the {button.name} button takes the keyboard focus")
    no = atspi.find(buttons, "push button", "No")
    if not no:
        raise Failure("the prompt has no No button:\n" + tree)
    atspi.press(no[0])
    game.wait_no_prompt()
    after = reader.read("after-no")
    checks.expect(after == lost, "No pressed through AT-SPI keeps the lost board", show(after))
    checks.equal(game.process.poll(), None, "the game runs on after the prompt")


def body(args, checks):
    random.seed()
    atspi.require()
    with contextlib.ExitStack() as stack:
        display, bus = atspi.reading_session(stack, args)
        game = stack.enter_context(Game(display, args.binary, env={
            "DBUS_SESSION_BUS_ADDRESS": bus.address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}))
        game.find_window()
        game.focus()
        player = Player(checks, game.key, BoardReader.of(game))
        app = atspi.application(game.process.pid)
        table = check_tree(checks, app)
        check_cells(checks, table, player.board, "at the start")

        with atspi.Listener("object:property-change:accessible-name") as listener:
            # Qt learns of a new listener from the registry, on another path than this test's
            # calls: moves are made until one is heard at all.
            for attempt in range(1, WARM_UP_MOVES + 1):
                direction = moves_possible(player.board)[0]
                player.move([ARROWS[direction]], direction, label=f"warm-up{attempt}")
                listener.settle(table)
                if listener.take():
                    break
            else:
                raise Failure(f"no name change heard in {WARM_UP_MOVES} moves")
            for number in range(1, VERIFIED_MOVES + 1):
                options = moves_possible(player.board)
                if not options:
                    break
                move_heard(checks, player, table, listener, random.choice(options), number)

        answer_lost_prompt(checks, game, player.reader, app)
        checks.equal(game.stderr(), "", "standard error output")


if __name__ == "__main__":
    run_checks("accessibility", body)
