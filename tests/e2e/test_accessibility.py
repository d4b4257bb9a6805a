#!/usr/bin/env python3
"""End-to-end test of the game as a screen reader reads it through AT-SPI, on a private session
bus with AT-SPI's bus and Qt's accessibility on: the window is a frame named by its title holding
a 5 × 5 table named "Board" and its announcement, and no labels; after each of a few verified moves every cell's name and place agree
with the board on the screen, and the move raises name changes for exactly the cells it changed;
the lost prompt reads its title and text, and its No button, pressed through the action
interface, answers it and keeps the board."""

import os
import random
import shutil
import subprocess
import sys

import atspi
from harness import (PROMPT_TITLE, SKIPPED, TITLE, TOOLS, Display, Failure, Game, run_checks,
                     wait_until)
from tiles import BoardWatcher, explain_move, is_lost, show, slide
from test_lost import play_until_prompt

ARROWS = {"left": "Left", "up": "Up", "right": "Right", "down": "Down"}
LOST_TEXT = "Sorry你输了，是否再来一次？"
IN_SESSION = "--in-private-session"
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


def move_heard(checks, game, watcher, table, listener, board, direction, number):
    """Makes one move that changes the board; checks it on the screen, then the name changes
    against the cells it changed, then every cell."""
    listener.take()
    game.key(ARROWS[direction])
    after = watcher.read_changed(board, f"move{number}-{direction}")
    problem = explain_move(board, after, direction)
    checks.expect(problem is None, f"move {number} {direction} on the screen",
                  f"{show(board)}\n->\n{show(after)}\n{problem}")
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
    return after


def answer_lost_prompt(checks, display, game, watcher, app):
    play_until_prompt(display, game)
    game.wait_prompt()
    def lost_board():
        board = watcher.read()
        return board if is_lost(board) else None

    # The prompt's own loop paints the last move.
    lost = wait_until(lost_board, "the lost board on the screen")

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
    after = watcher.read("after-no")
    checks.expect(after == lost, "No pressed through AT-SPI keeps the lost board", show(after))
    checks.equal(game.process.poll(), None, "the game runs on after the prompt")


def body(args, checks):
    random.seed()
    env = {"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    with Display(args.width, args.height, False, args.artifacts) as display, \
            Game(display, args.binary, env=env) as game:
        game.find_window()
        game.focus()
        watcher = BoardWatcher(display, game)
        board = watcher.read("opened")
        app = atspi.application(game.process.pid)
        table = check_tree(checks, app)
        check_cells(checks, table, board, "at the start")

        with atspi.Listener("object:property-change:accessible-name") as listener:
            # Qt learns of a new listener from the registry, on another path than this test's
            # calls: moves are made until one is heard at all.
            for attempt in range(1, WARM_UP_MOVES + 1):
                direction = next(d for d in ARROWS if slide(board, d) != board)
                game.key(ARROWS[direction])
                board = watcher.read_changed(board, f"warm-up{attempt}")
                listener.settle(table)
                if listener.take():
                    break
            else:
                raise Failure(f"no name change heard in {WARM_UP_MOVES} moves")
            for number in range(1, VERIFIED_MOVES + 1):
                options = [d for d in ARROWS if slide(board, d) != board]
                if not options:
                    break
                board = move_heard(checks, game, watcher, table, listener, board,
                                   random.choice(options), number)

        answer_lost_prompt(checks, display, game, watcher, app)
        checks.equal(game.stderr(), "", "standard error output")


def main():
    if IN_SESSION in sys.argv:
        sys.argv.remove(IN_SESSION)
        # The buses' own messages go to their log; the test's go with its output.
        os.dup2(1, 2)
        run_checks("accessibility", body, tools=lambda args: TOOLS)
    lacking = atspi.missing() + ([] if shutil.which("dbus-run-session") else ["dbus-run-session"])
    if lacking:
        print(f"accessibility: skipped, missing {', '.join(lacking)}", flush=True)
        sys.exit(SKIPPED)
    # A session bus of the test's own, on which AT-SPI's bus starts when Qt asks for it.
    # Beside the artifacts, which the test empties when it starts.
    artifacts = sys.argv[sys.argv.index("--artifacts") + 1] if "--artifacts" in sys.argv else "."
    os.makedirs(os.path.dirname(os.path.abspath(artifacts)), exist_ok=True)
    with open(os.path.abspath(artifacts) + "-session-bus.log", "w") as log:
        done = subprocess.run(["dbus-run-session", "--", sys.executable, "-B", *sys.argv,
                               IN_SESSION], stdin=subprocess.DEVNULL, stderr=log)
    sys.exit(done.returncode)


if __name__ == "__main__":
    main()
