"""What the end-to-end tests know of the game without looking, and the harness's time bounds:
its titles and prompt texts, its phrases for a screen reader (from its translations), its window's
one size and the formula that places it, the pixels cut at its corners, where its tiles lie and
their colours, its move keys. Every test takes these from here; anything that depends on another
program (a window manager's placement, fonts, a theme) is measured instead, never written here."""

import os
import xml.etree.ElementTree

TITLE = "Ulvreth_2048"
PROMPT_TITLE = "温馨提示!"
WON_TEXT = "恭喜你赢了!!!，是否再来一次？"
LOST_TEXT = "Sorry你输了，是否再来一次？"

WINDOW_SIZE = 730
LAST = WINDOW_SIZE - 1
# The width and height of the ellipse that rounds each corner of the window.
CORNER_ELLIPSE = 9
# The pixels cut away at the top-left corner, mirrored at the other three.
CUT_CORNER = [(0, 0), (1, 0), (2, 0), (0, 1), (0, 2)]


def formula_place(width, height):
    """Where the game asks for its window on a screen (or monitor) of this size, in its own
    pixels: centred across, a quarter of the free height from the top."""
    return int((width - WINDOW_SIZE) / 2), int((height - WINDOW_SIZE) / 4)


TILE_STARTS = (26, 164, 302, 440, 578)
TILE_SIZE = 128


def backdrop_spans():
    """The spans of window pixels, along either axis, where no tile lies: the margin before the
    first tile, the gaps between tiles and the margin after the last."""
    bounds = [0, *(edge for start in TILE_STARTS for edge in (start, start + TILE_SIZE)),
              WINDOW_SIZE]
    return [range(bounds[i], bounds[i + 1]) for i in range(0, len(bounds), 2)]


BACKDROP = (194, 184, 169)
CAPTION = (0, 136, 255)
TILE_COLOURS = {
    (204, 192, 178): 0,
    (238, 228, 218): 2,
    (236, 224, 200): 4,
    (242, 177, 121): 8,
    (245, 149, 99): 16,
    (245, 124, 95): 32,
    (246, 93, 59): 64,
    (237, 206, 113): 128,
    (237, 204, 97): 256,
    (237, 200, 80): 512,
    (237, 197, 63): 1024,
    (237, 194, 46): 2048,
}

# The moves by their arrow keys and their letters (xdotool key names).
ARROWS = {"left": "Left", "up": "Up", "right": "Right", "down": "Down"}
LETTERS = {"left": "a", "up": "w", "right": "d", "down": "s"}

TRANSLATIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                            "shell", "qt", "translations")


def phrases(language):
    """The game's phrases for a screen reader in a language ("en" or a translation's name), by
    their English sources, with their numbered places (%1, %2, ...): read from the translations
    file, where they are written once (shell/qt/translations/ulvreth_<language>.ts; English, the
    sources themselves, from the first one)."""
    names = sorted(name for name in os.listdir(TRANSLATIONS) if name.endswith(".ts"))
    name = names[0] if language == "en" else f"ulvreth_{language}.ts"
    found = {}
    for message in xml.etree.ElementTree.parse(os.path.join(TRANSLATIONS, name)).iter("message"):
        source = message.findtext("source")
        found[source] = source if language == "en" else message.findtext("translation")
    return found


# Bounds of waits: they only bound a failure.
WAIT_TIMEOUT = 15
TOOL_TIMEOUT = 20
SERVICE_TIMEOUT = 30
# CTest's code for a test skipped.
SKIPPED = 77
