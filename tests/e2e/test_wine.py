#!/usr/bin/env python3
"""End-to-end tests of the Windows executable under Wine, played with real key and mouse events on
the test's X display in a Wine prefix of the test's own (wine.py), one case a run: the window and
its play, a game lost in a language, storms of input, the installer (silent, and through its
pages in a language). The binary argument is the tests' own Windows program, window_texts.exe,
which reads dialogs and shows the stock message box."""

import glob
import os
import random
import re
import select
import subprocess

import test_storm

from constants import (ARROWS, CORNER_ELLIPSE, LETTERS, LOST_TEXT, PROMPT_TITLE, TILE_SIZE,
                       TILE_STARTS, TITLE, WAIT_TIMEOUT, WINDOW_SIZE, formula_place)
from harness import Failure, Skip, eventually, pause, run_checks, stop_process
from display import Display
from player import Player
from reader import BoardReader
from rules import is_lost, is_opening, show, tiles_of
from steps import DRAGS, check_drag, check_held_key, check_right_button, play_until_prompt
from window_checks import (ALPHA_UNIT, OPAQUE, check_fade_in, check_shape,
                           check_shape_and_backdrop, check_tiles, record_opacity, shape_rows)
from wine import Wine, WineGame, choose_build, runs_32_bit

# How long input that must change nothing is given to act: nothing marks its absence.
QUIET_SECONDS = 0.5
# Message box answers' control ids (IDYES, IDNO).
YES, NO = 6, 7
# Ways to close the window, each on a game of its own: the request a window manager sends, and
# Alt+F4 pressed.
CLOSES = {
    "the close request": lambda display, game: display.request_close(game.window),
    "Alt+F4": lambda display, game: (game.focus(), game.key("alt+F4")),
}
# By language (none: the C locale): the language's name, what each of its Yes and No buttons
# reads in part, and whether the prompt is answered with the mouse (else by the buttons' keys).
LANGUAGES = {
    None: ("English", "^[&A-Za-z]+$", False),
    "zh_CN": ("Chinese", "[\u4e00-\u9fff]", True),
}
# Games ended at a random step of the fade, for each way to close the window.
FADE_EXIT_RUNS = 6
# The fade's steps, as the opacity (of 255) each one sets.
FADE_STEPS = range(2, 255, 5)
# Storm rounds: fewer than on Linux, each game under Wine being slower to read.
STORM_ROUNDS = 8
INSTALL_DIR = r"C:\Games\Ulvreth2048"
# The installer and uninstaller on a busy machine.
INSTALL_TIMEOUT = 120
# Where installers list what they installed: the user's and the machine's, the latter seen by
# 64-bit and 32-bit programs.
UNINSTALL_KEYS = [(root + r"\Software\Microsoft\Windows\CurrentVersion\Uninstall", view)
                  for root in ("HKCU", "HKLM") for view in ("/reg:64", "/reg:32")]
# The game's desktop entry, whose names and descriptions the installer takes.
DESKTOP_ENTRY = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                             "packaging", "io.github.ulvreth.Ulvreth2048.desktop")
# NSIS's language files (Debian's nsis), which the installer's pages take their texts from; by the
# test's language, the installer's language and the desktop entry's key suffix.
NSIS_LANGUAGE_FILES = "/usr/share/nsis/Contrib/Language files"
INSTALLER_LANGUAGES = {None: ("English", ""), "zh_CN": ("SimpChinese", "[zh_CN]")}
# The pages of the installer and of the uninstaller in order, each with the texts it shows by
# their names in NSIS's language files, the first telling the page; the button of id 1 goes on.
# The installer's progress page passes on to the finish page by itself.
INSTALLER_PAGES = [
    ("licence", ["MUI_TEXT_LICENSE_TITLE", "MUI_TEXT_LICENSE_SUBTITLE",
                 "MUI_INNERTEXT_LICENSE_TOP", "^AgreeBtn", "^CancelBtn"]),
    ("folder", ["MUI_TEXT_DIRECTORY_TITLE", "MUI_TEXT_DIRECTORY_SUBTITLE", "^InstallBtn",
                "^BrowseBtn"]),
    ("finish", ["MUI_TEXT_FINISH_INFO_TITLE", "MUI_TEXT_FINISH_INFO_TEXT", "MUI_TEXT_FINISH_RUN",
                "MUI_BUTTONTEXT_FINISH"]),
]
UNINSTALLER_PAGES = [
    ("confirmation", ["MUI_UNTEXT_CONFIRM_TITLE", "MUI_UNTEXT_CONFIRM_SUBTITLE",
                      "^UninstallBtn", "^CancelBtn"]),
    ("progress, completed", ["MUI_UNTEXT_FINISH_TITLE", "MUI_UNTEXT_FINISH_SUBTITLE",
                             "^CloseBtn"]),
]


class Dialog:
    """A dialog as window_texts.exe lists it: its controls, each (class, control id, rectangle on
    the screen as left, top, right, bottom, text)."""

    def __init__(self, listing):
        self.controls = [(kind, int(ident), tuple(map(int, rect.split())), text)
                         for kind, ident, rect, text in
                         (line.split("\t") for line in listing.splitlines()[1:])]

    def buttons(self):
        """{control id: text} of its buttons."""
        return {ident: text for kind, ident, _, text in self.controls if kind == "Button"}

    def place(self, ident):
        return next(rect for _, found, rect, _ in self.controls if found == ident)

    def texts(self):
        """The texts of its static controls that have one."""
        return [text for kind, _, _, text in self.controls if kind == "Static" and text]

    def icon(self):
        """Where its static control without text (its icon) lies, or None."""
        return next((rect for kind, _, rect, text in self.controls
                     if kind == "Static" and not text), None)


def read_dialog(wine, helper, title=PROMPT_TITLE):
    """The one visible dialog with that title, once there is one."""

    def listing():
        text, code = wine.output(helper, "list", title)
        return text if code == 0 and text.count("window\t") == 1 else None

    return Dialog(eventually(listing, f"a dialog titled {title} to list", interval=0.2))


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def crop(image, rect, origin):
    """A rectangle of the screen (left, top, right, bottom) cut out of a window's picture that
    lies at origin, as bytes."""
    box = (rect[0] - origin[0], rect[1] - origin[1], rect[2] - origin[0], rect[3] - origin[1])
    return image.picture.crop(box).tobytes()


def check_window_shape(checks, wine, helper, rectangles, scale):
    """The window's X shape: its corners cut as constants.py says at scale 1; scaled, GDI's own
    round rectangle of its size in device pixels, its corner ellipse scaled, as the test's own
    program has GDI make it."""
    if scale == 1:
        check_shape(checks, rectangles)
        return
    size, ellipse = WINDOW_SIZE * scale, CORNER_ELLIPSE * scale
    text, code = wine.output(helper, "region", str(size), str(ellipse))
    if code != 0:
        raise Failure(f"{helper} region failed ({code})")
    expected = shape_rows([tuple(map(int, line.split())) for line in text.splitlines()])
    found = shape_rows(rectangles)
    wrong = sorted(row for row in set(found) | set(expected)
                   if found.get(row) != expected.get(row))
    checks.expect(not wrong, f"the window's shape is GDI's round rectangle of {size} x {size} "
                  f"pixels with a {ellipse} x {ellipse} corner ellipse",
                  "rows (found, expected): " + ", ".join(
                      f"{row}: {found.get(row)}, {expected.get(row)}" for row in wrong[:8]))


def check_window(args, checks, display, wine, executable):
    """Fade-in, title, size, placement, X shape and the opening tiles; the arrows and W, A, S, D
    on release, a held key moving once; left drags; right releases over the backdrop doing
    nothing, one over a tile collapsing the window, exit code 0; games closed by the close request
    and by Alt+F4, exit code 0. At 192 dots per inch all in 2 device pixels per window pixel,
    the window placed by the formula in window pixels."""
    scale = args.dpi // 96
    logical = formula_place(args.width // scale, args.height // scale)
    expected = tuple(value * scale for value in logical) + (WINDOW_SIZE * scale,) * 2
    with WineGame(display, wine, executable) as game:
        window = game.find_window(visible=False)
        check_fade_in(checks, record_opacity(display, window))
        checks.equal(game.find_window(), window, "the window shown is the one created")
        checks.equal(display.x.text(window), TITLE, "window title")
        checks.equal(game.geometry(), expected, "window left, top, width, height")
        checks.expect("_NET_WM_STATE_ABOVE" in display.x.atom_names(window, "_NET_WM_STATE"),
                      "the window is kept above others")
        check_window_shape(checks, wine, args.binary, display.x.shape_rectangles(window), scale)
        reader = BoardReader.of(game, scale)
        board = reader.read("opened")
        checks.expect(is_opening(board), "the game opens with two tiles of 2 or 4", show(board))
        if scale == 1:
            image = display.screenshot()
            check_shape_and_backdrop(checks, image, expected[:2])
            check_tiles(checks, image, expected[:2], board)

        game.focus()
        player = Player(checks, game.key, reader, board=board)
        for keys in (ARROWS, LETTERS):
            for direction, key in keys.items():
                player.press([key], direction)
        check_held_key(checks, display, player, LETTERS["up"], "up")
        for name, start, distance in DRAGS[:2]:
            check_drag(checks, display, game, player, name, start, distance, scale)
        check_click_then_drag(checks, display, game, player, scale)
        game.focus()
        check_right_button(checks, display, game, player, scale)
        checks.equal(game.output(), "", "the game's output")

    for name, close in CLOSES.items():
        with WineGame(display, wine, executable) as game:
            window = game.find_window()
            BoardReader.of(game, scale).read()
            close(display, game)
            checks.equal(game.wait_exit(), 0, f"exit code after {name}")
            checks.equal(display.geometry(window), None, f"the window is gone after {name}")


def check_click_then_drag(checks, display, game, player, scale):
    """A left click and at once a left drag from the same place, well within a double click's
    time: the second press starts a drag as the first did."""
    name, (x, y), (dx, dy) = DRAGS[1]
    left, top, width, height = game.geometry()
    display.xdotool("mousemove", left + x * scale, top + y * scale, "click", 1)
    display.drag(left + x * scale, top + y * scale, dx, dy)
    display.wait_pointer_free()
    checks.eventually(game.geometry, (left + dx, top + dy, width, height),
                      f"window place and size after a click and at once a drag from {name}")
    board = player.reader.read("clicked-and-dragged")
    checks.expect(board == player.board, "a click and a drag leave the board", show(board))


def check_fade_exit(args, checks, display, wine, executable):
    """Games ended while the window fades in, each at a random step of the fade, by each way to
    close it: each ends with 0, within the harness's wait, printing nothing."""
    random.seed()
    for name, close in CLOSES.items():
        for run in range(FADE_EXIT_RUNS):
            step = random.choice(FADE_STEPS)
            with WineGame(display, wine, executable) as game:
                window = game.find_window()
                if name == "Alt+F4":
                    game.focus()
                seen = record_opacity(display, window, until=step * ALPHA_UNIT)
                close(display, game)
                shown = f"{seen[-1] // ALPHA_UNIT}" if seen and seen[-1] != OPAQUE else "opaque"
                when = f"{name} at the fade's step {step} (seen at {shown}), run {run + 1}"
                checks.equal(game.wait_exit(), 0, f"exit code after {when}")
                checks.equal(game.output(), "", f"the game's output after {when}")


def storm_keys(count):
    """An xdotool command line of count random key releases, with and without modifiers."""
    return ["key", "--delay", "1"] + [test_storm.random_key() for _ in range(count)]


def check_storm(args, checks, display, wine, executable):
    """Keys of every kind while the window fades in; rounds of keys and right-button releases
    over the backdrop, each followed by a drag, as on Linux (test_storm.py); keys while the window
    collapses. The game neither ends nor hangs before the collapse, which ends it with 0 and no
    output."""
    with WineGame(display, wine, executable) as game:
        game.find_window()
        game.focus()
        display.xdotool(*storm_keys(test_storm.KEYS_PER_ROUND))
        reader = BoardReader.of(game)
        board = reader.read_settled("after keys during the fade-in")
        checks.expect(len(tiles_of(board)) >= 2, "keys during the fade-in leave a board",
                      show(board))
        origin = game.geometry()[:2]
        for round_number in range(1, STORM_ROUNDS + 1):
            game.focus()
            test_storm.storm_round(display, origin)
            origin = test_storm.drag(display, game, (args.width, args.height))
            before, board = board, reader.read_settled()
            checks.expect(len(tiles_of(board)) >= 2 and sum(tiles_of(board)) >= sum(
                tiles_of(before)), f"after round {round_number}: at least two tiles, no smaller "
                "sum", f"before:\n{show(before)}\nafter:\n{show(board)}")
            if is_lost(board):
                board = test_storm.answer_lost_board(checks, game, reader, board, round_number)
        tile = TILE_STARTS[2] + TILE_SIZE // 2
        display.xdotool("mousemove", origin[0] + tile, origin[1] + tile, "click", 3,
                        *storm_keys(test_storm.KEYS_PER_ROUND))
        checks.equal(game.wait_exit(), 0, "exit code after keys during the collapse")
        checks.equal(game.output(), "", "the game's output")


def show_control(display, wine, helper, text, executable):
    """A stock message box of the test's own with the prompt's title and text, the information
    icon and Yes and No, as the running language and the executable's manifest show it: its
    picture, place and listing, once it is answered No."""
    process = wine.start(helper, "show", PROMPT_TITLE, text, executable)
    try:
        box = eventually(lambda: display.x.windows(name=PROMPT_TITLE), "the control message box")
        image, origin = display.grab_still(box[0]), display.geometry(box[0])[:2]
        display.keep(image, "control-box")
        dialog = read_dialog(wine, helper)
        display.xdotool("mousemove", *centre(dialog.place(NO)), "click", 1)
        code = process.wait(WAIT_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("the control message box did not end once answered") from None
    finally:
        stop_process(process)
    if code != NO:
        raise Failure(f"the control message box answered No returned {code}")
    return image, origin, dialog


class PromptCheck:
    """Checks each prompt of the game against the control message box."""

    def __init__(self, checks, display, wine, helper, game, control):
        self.checks, self.display, self.wine, self.helper, self.game = \
            checks, display, wine, helper, game
        self.control_image, self.control_origin, self.control = control

    def __call__(self, when, whole=True):
        """The prompt open now; with whole, its picture is checked to be the control's."""
        checks, display, game = self.checks, self.display, self.game
        prompt = game.wait_prompt()
        checks.equal(display.x.text(prompt), PROMPT_TITLE, f"prompt title {when}")
        checks.equal(display.x.cardinals(prompt, "WM_TRANSIENT_FOR"), [game.window],
                     f"the window the prompt {when} belongs to")
        dialog = read_dialog(self.wine, self.helper)
        checks.equal(dialog.texts(), [LOST_TEXT], f"the prompt's text {when}")
        checks.equal(dialog.buttons(), self.control.buttons(),
                     f"the prompt's buttons {when} are Yes and No in the running language")
        image = display.grab_still(prompt)
        origin = display.geometry(prompt)[:2]
        icon, control_icon = dialog.icon(), self.control.icon()
        checks.expect(icon is not None and control_icon is not None and
                      crop(image, icon, origin) ==
                      crop(self.control_image, control_icon, self.control_origin),
                      f"the prompt {when} shows the information icon")
        if whole:
            checks.expect(image.data == self.control_image.data,
                          f"the prompt {when} looks, pixel for pixel, like a stock message box")
        return prompt, dialog


def answer(display, game, dialog, ident, key, by_mouse):
    """Answers the open prompt with a button, clicked or by its key, and waits until it closes."""
    if by_mouse:
        display.xdotool("mousemove", *centre(dialog.place(ident)), "click", 1)
    else:
        display.xdotool("windowfocus", "--sync", game.prompts()[0])
        game.key(key)
    game.wait_no_prompt()


def check_lost(args, checks, display, wine, executable):
    """A game played to the lost prompt, answered No (the board stays, the next move key asks
    again), then Yes (a new game); each prompt's text, owner, icon and buttons, and its pixels,
    as those of a stock message box of the same language that the test shows first."""
    random.seed()
    name, button_text, by_mouse = LANGUAGES[args.language]
    control = show_control(display, wine, args.binary, LOST_TEXT, executable)
    buttons = control[2].buttons()
    print(f"Yes and No read {buttons.get(YES)!r} and {buttons.get(NO)!r}", flush=True)
    checks.expect(sorted(buttons) == [YES, NO] and
                  all(re.search(button_text, text) for text in buttons.values()),
                  f"the stock message box's buttons are Yes and No in {name}", str(buttons))

    with WineGame(display, wine, executable) as game:
        game.find_window()
        game.focus()
        reader = BoardReader.of(game)
        reader.read("opened")
        prompt_check = PromptCheck(checks, display, wine, args.binary, game, control)
        moves = play_until_prompt(game)
        print(f"the prompt showed within {moves} random moves", flush=True)
        lost = reader.read_settled("lost")
        checks.expect(is_lost(lost), "the prompt shows on a lost board", show(lost))
        # The random keys sent after it opened may have moved its button focus.
        prompt, dialog = prompt_check("after the last move", whole=False)
        display.keep(display.screenshot(), "prompt")

        # A right-button release over a tile, away from the prompt, acts on nothing.
        place = game.geometry()
        display.xdotool("mousemove", place[0] + TILE_STARTS[0] + 60,
                        place[1] + TILE_STARTS[4] + 60, "click", 3)
        pause(QUIET_SECONDS)
        checks.equal((game.process.poll(), game.geometry(), game.prompts()),
                     (None, place, [prompt]),
                     "after a right click on a tile under the prompt: running, window, prompt")

        answer(display, game, dialog, NO, "n", by_mouse)
        board = reader.read("after-no")
        checks.expect(board == lost, "answering No keeps the board", show(board))
        game.focus()
        game.key("Left")
        _, dialog = prompt_check("after a move key on the lost board")
        answer(display, game, dialog, YES, "y", by_mouse)
        fresh = reader.read_changed(lost, "after-yes")
        checks.expect(is_opening(fresh), "answering Yes starts a new game with two tiles",
                      show(fresh))
        checks.equal(game.prompts(), [], "no prompt after the new game starts")
        checks.equal(game.process.poll(), None, "the game is still running")


def pe_bits(path):
    """32 or 64: what a Windows executable is built for."""
    with open(path, "rb") as exe:
        header = exe.read(4096)
    machine = int.from_bytes(header[int.from_bytes(header[60:64], "little") + 4:][:2], "little")
    return {0x14C: 32, 0x8664: 64}.get(machine)


def drive_files(wine):
    """Every file of the prefix's C: drive but the temporary folders, by path."""
    root = os.path.join(wine.prefix, "drive_c")
    return {os.path.join(folder, name) for folder, _, names in os.walk(root)
            if os.sep + "Temp" not in folder for name in names}


def uninstall_entries(wine, folder):
    """The uninstall entries whose values name folder: {key: registry view}."""
    found = {}
    for key, view in UNINSTALL_KEYS:
        text, _ = wine.output("reg", "query", key, "/s", view)
        for block in re.split(r"\r?\n(?=HKEY_)", text):
            if folder.lower() in block.lower():
                found.setdefault(block.splitlines()[0].strip(), view)
    return found


def entries_left(wine, entries):
    """Those of the entries that are still in the registry."""
    return [key for key, view in entries.items()
            if wine.output("reg", "query", key, view)[1] == 0]


def click_tile(display, place):
    """A right click on a tile of the game window at place (left, top, ...), which ends the
    game."""
    display.xdotool("mousemove", place[0] + TILE_STARTS[2] + 60, place[1] + TILE_STARTS[2] + 60,
                    "click", 3)


def check_installer(args, checks, display, wine, build):
    """The build's installer: in English (no language given) first silent (check_silent_install),
    then, in the test's language, through its pages and the uninstaller's
    (check_installer_pages)."""
    installers = glob.glob(os.path.join(build, "ulvreth-2048-*-setup.exe"))
    if len(installers) != 1:
        raise Failure(f"not one installer in {build}: {installers}")
    installer = installers[0]
    if pe_bits(installer) == 32 and not runs_32_bit():
        raise Skip(f"{os.path.basename(installer)} is a 32-bit program, which this machine "
                   "cannot run")
    if args.language is None:
        check_silent_install(checks, display, wine, installer)
    check_installer_pages(args, checks, display, wine, installer)


def check_silent_install(checks, display, wine, installer):
    """The installer, silent, into the prefix: one uninstall entry; the installed game starts and
    ends with 0 at a right click on a tile; the silent uninstaller takes away every file installed
    and the entry."""
    before = drive_files(wine)
    wine.run(installer, "/S", f"/D={INSTALL_DIR}", timeout=INSTALL_TIMEOUT)
    installed = drive_files(wine) - before
    folder = wine.unix_path(INSTALL_DIR)
    games = [path for path in installed if os.path.basename(path) == "ulvreth-2048.exe"]
    checks.expect(len(games) == 1 and games[0].startswith(folder + os.sep),
                  f"the installer puts the game in {INSTALL_DIR}", str(sorted(installed)))
    entries = uninstall_entries(wine, INSTALL_DIR)
    checks.expect(len(entries) == 1, "the installer writes one uninstall entry", str(entries))
    print(f"uninstall entries: {entries}", flush=True)
    if not games:
        return
    with WineGame(display, wine, games[0]) as game:
        game.find_window()
        game.focus()
        BoardReader.of(game).read("installed-game")
        checks.equal(len(display.x.windows(name=TITLE)), 1,
                     "game windows once the test's own shows: the silent install started none")
        click_tile(display, game.geometry())
        checks.equal(game.wait_exit(), 0, "the installed game's exit code after a right click "
                     "on a tile")
    uninstallers = [path for path in installed if re.search(r"(?i)uninst.*\.exe$", path)]
    if len(uninstallers) != 1:
        raise Failure(f"not one uninstaller among the installed files: {sorted(installed)}")
    # The uninstaller runs a copy of itself from the temporary folder and returns at once.
    wine.run(uninstallers[0], "/S", timeout=INSTALL_TIMEOUT)
    checks.eventually(lambda: ([path for path in installed if os.path.exists(path)],
                               entries_left(wine, entries)), ([], []),
                      "installed files and uninstall entries left after the uninstaller",
                      INSTALL_TIMEOUT)


def desktop_value(key):
    """A value of the game's desktop entry (Name, Comment[zh_CN], ...)."""
    with open(DESKTOP_ENTRY, encoding="utf-8") as entry:
        return next(line.split("=", 1)[1] for line in entry.read().splitlines()
                    if line.startswith(key + "="))


def nsis_texts(language, product):
    """The texts of NSIS's language files for a language (English, SimpChinese) by their names:
    the Modern UI's (MUI_TEXT_LICENSE_TITLE, ...) and NSIS's own (^AgreeBtn, ...), the product's
    name put in and line breaks written as the test's listings write them."""
    path = os.path.join(NSIS_LANGUAGE_FILES, language)
    if not os.path.isfile(path + ".nsh"):
        raise Skip(f"missing {path}.nsh, NSIS's language file (Debian package nsis)")
    with open(path + ".nsh", encoding="utf-8-sig") as strings:
        texts = dict(re.findall(r'^\s*\$\{LangFileString\} (\w+) "(.*)"', strings.read(), re.M))
    with open(path + ".nlf", encoding="utf-8-sig") as strings:
        lines = strings.read().splitlines()
    texts.update((name[2:], text) for name, text in zip(lines, lines[1:])
                 if name.startswith("# ^"))
    return {name: text.replace("$(^NameDA)", product).replace("$(^Name)", product)
            .replace("$\\r", "\\r").replace("$\\n", "\\n") for name, text in texts.items()}


def show_page(checks, display, wine, helper, caption, page, texts, language):
    """Waits for a page in the window whose title is caption, then checks its texts (see
    INSTALLER_PAGES); returns the page as a Dialog and the X window showing it."""
    name, keys = page
    expected = [texts[key] for key in keys]

    def showing():
        for window in display.x.windows():
            title = display.x.text(window) or ""
            # NSIS adds the page's caption, a space, to the window's title.
            if title.strip() == caption:
                listing, code = wine.output(helper, "list", title)
                dialog = Dialog(listing) if code == 0 else None
                if dialog and expected[0] in [text for *_, text in dialog.controls]:
                    return dialog, window
        return None

    dialog, window = eventually(showing, f"the {name} page of {caption}", INSTALL_TIMEOUT,
                                show=lambda: "windows titled " + ", ".join(
                                    repr(display.x.text(found)) for found in display.x.windows()))
    shown = [text for *_, text in dialog.controls]
    checks.expect(all(text in shown for text in expected),
                  f"the {name} page of {caption} shows {', '.join(keys)} in {language}",
                  f"expected: {expected}\nshown: {shown}")
    return dialog, window


def go_on(display, dialog):
    """Clicks the page's button that goes on (id 1: next, install, finish, close)."""
    display.xdotool("mousemove", *centre(next(rect for kind, ident, rect, _ in dialog.controls
                                              if kind == "Button" and ident == 1)), "click", 1)


def read_line(process, what):
    """The next line a process of the test writes, within the harness's wait."""
    if not select.select([process.stdout], [], [], WAIT_TIMEOUT)[0]:
        raise Failure(f"{what} printed nothing within {WAIT_TIMEOUT} s")
    return process.stdout.readline().decode().strip()


def check_started_game(checks, display, wine, helper):
    """The game the installer's finish page started: its window and opening board; its token as
    elevated as that of a program the test starts (Wine elevates every program alike, so this
    holds the game to the user's rights only where Wine's tokens differ); a right click on a tile
    ends it with 0."""
    window = eventually(lambda: display.x.windows(name=TITLE),
                        "the game started by the finish page")[0]
    watch = subprocess.Popen([wine.tools_loader, helper, "watch", TITLE], env=wine.client_env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, bufsize=0)
    try:
        game, own = read_line(watch, "window_texts watch").split()[1:]
        print(f"elevated: the started game {game}, the test's own program {own}", flush=True)
        checks.expect(game == own != "-1", "the game started by the finish page runs with the "
                      "rights of a program the user starts, elevated as much")
        board = BoardReader(display, lambda: (display.geometry(window) or (None,))[:2]).read(
            "started-by-installer")
        checks.expect(is_opening(board), "the game started by the finish page opens with two "
                      "tiles of 2 or 4", show(board))
        click_tile(display, display.geometry(window))
        output = watch.communicate(timeout=WAIT_TIMEOUT)[0].decode().strip()
        checks.equal(output, "exit 0", "the started game's end after a right click on a tile")
    except subprocess.TimeoutExpired:
        raise Failure("the game started by the finish page did not end at a right click on a "
                      "tile") from None
    finally:
        stop_process(watch)


def windows_path(wine, path):
    """The path on the prefix's C: drive of a file of it."""
    relative = os.path.relpath(path, os.path.join(wine.prefix, "drive_c"))
    return "C:\\" + relative.replace(os.sep, "\\")


def walk_pages(checks, display, wine, helper, caption, pages, texts, language, keep=None):
    """Shows each page in turn (show_page) and goes on from it; with keep, the first page's
    picture is kept under that label."""
    for number, page in enumerate(pages):
        dialog, window = show_page(checks, display, wine, helper, caption, page, texts, language)
        if keep and number == 0:
            display.keep(display.grab_still(window), keep)
        go_on(display, dialog)


def check_installer_pages(args, checks, display, wine, installer):
    """The installer run as a user runs it, in the prefix's language with no language asked: its
    licence, folder and finish pages, clicked through, show NSIS's texts of that language (the
    first page's picture is kept); the finish page's box, left ticked, starts the game
    (check_started_game); the game goes to %LOCALAPPDATA%\\Programs; the Start menu entry's
    description is the desktop entry's Comment in that language. Then the uninstaller's
    confirmation and completed progress pages in that language, clicked through, leave no file
    installed and no uninstall entry."""
    language, suffix = INSTALLER_LANGUAGES[args.language]
    product = desktop_value("Name")
    texts = nsis_texts(language, product)
    before = drive_files(wine)
    setup = wine.start(installer)
    try:
        walk_pages(checks, display, wine, args.binary, texts["^SetupCaption"], INSTALLER_PAGES,
                   texts, language, keep=f"installer-{language}")
        checks.equal(setup.wait(INSTALL_TIMEOUT), 0, "the installer's exit code")
    except subprocess.TimeoutExpired:
        raise Failure("the installer did not end at its finish button") from None
    finally:
        stop_process(setup)
    check_started_game(checks, display, wine, args.binary)

    installed = drive_files(wine) - before
    found = {os.path.basename(path): path for path in installed}
    game, shortcut = found.get("ulvreth-2048.exe", ""), found.get(f"{product}.lnk")
    checks.expect(game.endswith(os.path.join("AppData", "Local", "Programs", product,
                                             "ulvreth-2048.exe")),
                  f"the installer puts the game in %LOCALAPPDATA%\\Programs\\{product}",
                  str(sorted(installed)))
    description = desktop_value("Comment" + suffix)
    data = b""
    if shortcut:
        with open(shortcut, "rb") as link:
            data = link.read()
    # The description, a shortcut's NAME_STRING, is held in UTF-16.
    checks.expect(description.encode("utf-16-le") in data,
                  f"the Start menu entry's description is the desktop entry's Comment{suffix}",
                  f"shortcut: {shortcut}")
    if "Uninstall.exe" not in found:
        raise Failure(f"no Uninstall.exe among the installed files: {sorted(installed)}")
    entries = uninstall_entries(wine, windows_path(wine, os.path.dirname(found["Uninstall.exe"])))
    checks.expect(len(entries) == 1, "the installer writes one uninstall entry", str(entries))

    # The uninstaller runs a copy of itself from the temporary folder and returns at once.
    uninstaller = wine.start(found["Uninstall.exe"])
    try:
        walk_pages(checks, display, wine, args.binary, texts["^UninstallCaption"],
                   UNINSTALLER_PAGES, texts, language)
        checks.eventually(lambda: ([path for path in installed if os.path.exists(path)],
                                   entries_left(wine, entries)), ([], []),
                          "installed files and uninstall entries left after the uninstaller",
                          INSTALL_TIMEOUT)
    finally:
        stop_process(uninstaller)


def body(args, checks):
    bits, build = choose_build({32: args.win32, 64: args.win64})
    executable = os.path.join(build, "bin", "ulvreth-2048.exe")
    language = args.language if args.case in ("lost", "installer") else None
    with Display(args) as display, Wine(display, bits, language, args.dpi) as wine:
        if args.case == "window":
            check_window(args, checks, display, wine, executable)
        elif args.case == "lost":
            check_lost(args, checks, display, wine, executable)
        elif args.case == "storm":
            check_storm(args, checks, display, wine, executable)
        elif args.case == "fade_exit":
            check_fade_exit(args, checks, display, wine, executable)
        else:
            check_installer(args, checks, display, wine, build)


def add_arguments(parser):
    parser.add_argument("--case", choices=("window", "lost", "storm", "fade_exit", "installer"),
                        required=True)
    parser.add_argument("--win32", default="", help="the 32-bit Windows build folder")
    parser.add_argument("--win64", default="", help="the 64-bit Windows build folder")
    parser.add_argument("--language", choices=[name for name in LANGUAGES if name])
    parser.add_argument("--dpi", type=int, choices=(96, 192), default=96,
                        help="the screen's dots per inch (the window case)")


if __name__ == "__main__":
    run_checks(lambda args: f"wine.{args.case}" + (f".{args.language}" if args.language else ""),
               body, add_arguments)
