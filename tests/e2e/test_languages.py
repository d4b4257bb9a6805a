#!/usr/bin/env python3
"""End-to-end test of the language the game speaks to a screen reader, read through AT-SPI as in
test_accessibility.py: for each way a desktop states its languages (LANGUAGE, LC_ALL,
LC_MESSAGES, LANG), the game opens and names its board and its opening in the first of them that
is English or that it speaks (Simplified Chinese, of any territory), English otherwise: for a
language it does not speak, Traditional Chinese, a locale the machine lacks or a malformed
LANGUAGE. Each time it prints nothing and ends with 0 when its window is closed."""

import contextlib

import atspi
from display import Game
from harness import run_checks

ENGLISH = ("Board", "New game. ")
CHINESE = ("棋盘", "新游戏。")

# (case, the desktop's language settings, the words expected)
CASES = [
    ("no language set", {}, ENGLISH),
    ("Chinese in LANGUAGE", {"LANGUAGE": "zh_CN", "LANG": "C.UTF-8"}, CHINESE),
    ("Chinese in LANG, a locale the machine lacks", {"LANG": "zh_CN.UTF-8"}, CHINESE),
    ("Chinese in LC_MESSAGES", {"LC_MESSAGES": "zh_CN.UTF-8", "LANG": "C.UTF-8"}, CHINESE),
    ("Chinese in LC_ALL over English in LANG", {"LC_ALL": "zh_CN.UTF-8", "LANG": "en_US.UTF-8"},
     CHINESE),
    ("English before Chinese in LANGUAGE", {"LANGUAGE": "en:zh_CN"}, ENGLISH),
    ("French, unspoken, before Chinese", {"LANGUAGE": "fr:zh_CN", "LANG": "fr_FR.UTF-8"},
     CHINESE),
    ("French alone", {"LANGUAGE": "fr", "LANG": "fr_FR.UTF-8"}, ENGLISH),
    ("Simplified Chinese of Singapore in LANG", {"LANG": "zh_SG.UTF-8"}, CHINESE),
    ("Traditional Chinese", {"LC_ALL": "zh_TW.UTF-8"}, ENGLISH),
    ("Traditional Chinese of Hong Kong before Simplified Chinese of Malaysia",
     {"LANGUAGE": "zh_HK:zh_MY"}, CHINESE),
    ("a locale the machine lacks, LANGUAGE malformed", {"LANG": "xx_YY.UTF-8", "LANGUAGE": "::"},
     ENGLISH),
    ("LANGUAGE empty", {"LANGUAGE": "", "LANG": "C.UTF-8"}, ENGLISH),
    ("a territory alone, a script that disagrees with the territory, French",
     {"LANGUAGE": "_CN:zh-Hant-CN:fr", "LANG": "zh_CN.UTF-8"}, ENGLISH),
]


def check_case(checks, display, binary, bus, case, languages, words):
    env = dict(languages, DBUS_SESSION_BUS_ADDRESS=bus.address,
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with Game(display, binary, env=env) as game:
        window = game.find_window()
        frame = atspi.children(atspi.application(game.process.pid))[0]
        inside = atspi.wait_for(lambda: len(atspi.children(frame)) == 2 and atspi.children(frame),
                                "the board and the announcement")
        table, announcement = inside
        checks.equal(table.name, words[0], f"{case}: the board's name")
        checks.expect(announcement.name.startswith(words[1]),
                      f"{case}: the opening in its language: {announcement.name!r}")
        display.request_close(window)
        checks.equal(game.wait_exit(), 0, f"{case}: exit code")
        checks.equal(game.stderr(), "", f"{case}: standard error output")


def body(args, checks):
    atspi.require()
    with contextlib.ExitStack() as stack:
        display, bus = atspi.reading_session(stack, args)
        for case, languages, words in CASES:
            check_case(checks, display, args.binary, bus, case, languages, words)


if __name__ == "__main__":
    run_checks("languages", body)
