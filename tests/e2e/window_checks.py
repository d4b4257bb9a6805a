"""Checks of the game window that several end-to-end tests make on an X display: its fade-in, read
from _NET_WM_WINDOW_OPACITY at each change; its edge with the corners cut, on a screenshot and in
its X shape; the backdrop between the tiles; each tile's square and caption."""

import time

from Xlib import X

from constants import (BACKDROP, CAPTION, CUT_CORNER, LAST, TILE_SIZE, TILE_STARTS,
                       WAIT_TIMEOUT, WINDOW_SIZE, backdrop_spans)
from reader import caption_pixels, tile_origin
from xclient import XClient

OPAQUE = 0xFFFFFFFF
ALPHA_UNIT = OPAQUE // 255


def record_opacity(display, window, timeout=WAIT_TIMEOUT, until=OPAQUE):
    """Every value of _NET_WM_WINDOW_OPACITY, read at each change of it, until the window is
    opaque (the property set to that, or taken away once it was set: absent, it means opaque;
    Wine takes it away), or until a value reaches until."""
    values = []
    with XClient(display.number) as x:
        x.select_events(window, X.PropertyChangeMask)
        opacity = x.atom("_NET_WM_WINDOW_OPACITY")
        deadline = time.monotonic() + timeout
        while True:
            value = x.cardinals(window, "_NET_WM_WINDOW_OPACITY")
            if value or values:
                values.append(value[0] if value else OPAQUE)
            if (values and values[-1] >= until) or time.monotonic() > deadline:
                break
            # The next change of the opacity, passing over other properties' changes.
            while not any(event.type == X.PropertyNotify and event.atom == opacity
                          for event in x.events(max(0.0, deadline - time.monotonic()))):
                if time.monotonic() > deadline:
                    break
    return values


def check_fade_in(checks, reported):
    values = [v for i, v in enumerate(reported) if i == 0 or v != reported[i - 1]]
    checks.expect(bool(values), "the window's opacity is set while it fades in")
    if not values:
        return
    steps = values[:-1]
    seen = "opacities seen (of 255): " + ", ".join(f"{value / ALPHA_UNIT:g}" for value in values)
    print(seen, flush=True)
    checks.expect(values[0] <= 127 * ALPHA_UNIT, "the fade starts nearly transparent")
    checks.expect(all(a < b for a, b in zip(values, values[1:])), "the opacity only rises", seen)
    checks.expect(all(v % ALPHA_UNIT == 0 and (v // ALPHA_UNIT) % 5 == 2 for v in steps),
                  "every step before the last is 2 + 5k out of 255")
    checks.expect(len(steps) >= 3, f"the fade passes through several steps ({len(steps)} seen)")
    checks.equal(values[-1], OPAQUE, "opacity at the end of the fade")


def screen_point(origin, x, y):
    return origin[0] + x, origin[1] + y


def cut_pixels(scale=1):
    """The window's pixels cut away at its four corners; at scale, the device pixels of each
    (scale x scale of them)."""
    return {((dx if left else LAST - dx) * scale + i, (dy if top else LAST - dy) * scale + j)
            for left in (True, False) for top in (True, False) for dx, dy in CUT_CORNER
            for i in range(scale) for j in range(scale)}


def check_shape(checks, rectangles, scale=1):
    """The window's X shape (its rectangles, which never overlap) is its square without the
    pixels cut at the corners, in device pixels at scale."""
    cut, size = cut_pixels(scale), WINDOW_SIZE * scale
    outside = [r for r in rectangles if r[0] < 0 or r[1] < 0 or r[0] + r[2] > size
               or r[1] + r[3] > size]
    covered = [p for p in cut if any(x <= p[0] < x + w and y <= p[1] < y + h
                                     for x, y, w, h in rectangles)]
    area = sum(w * h for _, _, w, h in rectangles)
    checks.expect(not outside and not covered and area == size ** 2 - len(cut),
                  f"the window's shape is its {size} x {size} square without the "
                  f"{len(cut)} pixels cut at the corners",
                  f"rectangles: {rectangles}; outside the square: {outside}; the cut pixels "
                  f"covered: {covered}; area {area}")


def shape_rows(rectangles):
    """Each row's spans (first, last + 1) of the pixels that rectangles cover, joined where they
    touch: one form for any set of rectangles covering the same pixels."""
    rows = {}
    for x, y, w, h in rectangles:
        for row in range(y, y + h):
            rows.setdefault(row, []).append((x, x + w))
    joined = {}
    for row, spans in rows.items():
        for start, end in sorted(spans):
            line = joined.setdefault(row, [])
            if line and start <= line[-1][1]:
                line[-1] = (line[-1][0], max(line[-1][1], end))
            else:
                line.append((start, end))
    return joined


def check_shape_and_backdrop(checks, image, origin):
    """The window's edge shows the backdrop except five pixels at each corner, where the root
    window shows through; the gaps between the tiles show the backdrop too."""
    outside = next((x, y) for x in (0, image.width - 1) for y in (0, image.height - 1)
                   if not (0 <= x - origin[0] <= LAST and 0 <= y - origin[1] <= LAST))
    root = image.pixel(*outside)
    checks.expect(root != BACKDROP, f"the root window's colour {root} differs from the backdrop")
    cut = cut_pixels()
    edge = {(x, y) for i in range(WINDOW_SIZE) for x, y in ((i, 0), (i, LAST), (0, i), (LAST, i))}
    edge |= {(1, 1), (LAST - 1, 1), (1, LAST - 1), (LAST - 1, LAST - 1)}
    wrong = {}
    for x, y in sorted(edge):
        point = screen_point(origin, x, y)
        if image.inside(*point):
            expected = root if (x, y) in cut else BACKDROP
            if image.pixel(*point) != expected:
                wrong[(x, y)] = image.pixel(*point)
    visible_cut = [p for p in cut if image.inside(*screen_point(origin, *p))]
    checks.expect(not wrong, f"window edge: the {len(visible_cut)} corner pixels on the screen are "
                  "cut away, the rest of the edge is backdrop", f"wrong pixels: {wrong}")
    gaps = [span[len(span) // 2] for span in backdrop_spans()]
    middles = [start + TILE_SIZE // 2 for start in TILE_STARTS]
    points = [(g, m) for g in gaps for m in middles] + [(m, g) for g in gaps for m in middles]
    bad = [(x, y) for x, y in points if image.inside(*screen_point(origin, x, y))
           and image.pixel(*screen_point(origin, x, y)) != BACKDROP]
    checks.expect(not bad, f"margins and gaps between tiles show the backdrop {BACKDROP}",
                  f"not at {bad}")


def check_tiles(checks, image, origin, board):
    """Each tile covers exactly its 128 × 128 square, and only non-empty tiles carry a caption."""
    wrong_edges, wrong_captions = [], []
    for row in range(5):
        for column in range(5):
            left, top = tile_origin(origin, column, row)
            inner = [(left, top), (left + TILE_SIZE - 1, top + TILE_SIZE - 1)]
            outer = [(left - 1, top), (left, top - 1), (left + TILE_SIZE, top + TILE_SIZE - 1),
                     (left + TILE_SIZE - 1, top + TILE_SIZE)]
            inner_colours = {image.pixel(*p) for p in inner if image.inside(*p)}
            if any(image.pixel(*p) != BACKDROP for p in outer if image.inside(*p)) \
                    or BACKDROP in inner_colours:
                wrong_edges.append((column + 1, row + 1))
            caption = caption_pixels(image, origin, column, row)
            # An empty tile shows no pixel of the caption colour, whatever the font.
            if caption is not None and (caption > 0) != (board[row][column] != 0):
                wrong_captions.append(((column + 1, row + 1), board[row][column], caption))
    checks.expect(not wrong_edges, "every tile is a 128 x 128 square at 26 + 138 k",
                  f"wrong tiles (column, row): {wrong_edges}")
    checks.expect(not wrong_captions, f"captions in {CAPTION} on exactly the non-empty tiles",
                  f"wrong (tile, value, caption pixels): {wrong_captions}")
