"""What a player sees of the game's fade-in and collapse on a Wayland compositor that draws into a
window of a private X server (display.py's Display): one row and one column of the X screen, read
over and over through a connection of their own (xclient.py) on a thread of their own (far faster
than a screenshot of the whole screen), show the window's opacity rise at a pixel of its margin
and where its visible part stands while it collapses."""

import math
import subprocess
import threading
import time

from constants import BACKDROP, TILE_SIZE, WINDOW_SIZE
from harness import eventually
from reader import tile_origin
from xclient import XClient

# Opacities closer than this to each other, or to none and full, are counted as one.
OPACITY_STEP = 0.02
# Seconds between two reads of the screen: far less than a frame.
SAMPLE_INTERVAL = 0.002


def span(image, background):
    """First and last pixel of a row or column that differ from the background, or None."""
    background = bytes(background)
    pixels = [i for i in range(image.width * image.height)
              if image.data[3 * i:3 * i + 3] != background]
    return (pixels[0], pixels[-1]) if pixels else None


def cross(x, display, row, column):
    """The X screen's row at row and column at column, read through the client x."""
    return (x.grab(0, row, display.width, 1), x.grab(column, 0, 1, display.height))


def drawn_background(display):
    """The compositor's background colour, once it has drawn its output over the X screen's
    black from the screen's corner."""
    return eventually(lambda: (lambda pixel: pixel != (0, 0, 0) and pixel)(
        display.x.grab(0, 0, 1, 1).pixel(0, 0)), "the compositor to draw its output")


def right_release_over_tile(display, origin):
    """A right click (press and release) over a tile of the window at origin, which collapses
    the game."""
    x, y = tile_origin(origin, 3, 1)
    display.xdotool("mousemove", x + TILE_SIZE // 2, y + TILE_SIZE // 2, "click", 3)


class Frames:
    """Reads the row at `row` and the column at `column` of the X screen until stopped; each
    sample is (seconds since the start, the row's pixels, the column's pixels) whenever either
    changed. The compositor's background is of one colour."""

    def __init__(self, display, row, column, background):
        self.display, self.row, self.column = display, row, column
        self.background = tuple(background)
        self.samples, self.thread, self.spans = [], None, {}

    def __enter__(self):
        self.client = XClient(self.display.number)
        self.started = time.monotonic()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        self.client.close()

    def _run(self):
        last = None
        # A short rest between reads leaves the compositor and the game the processor.
        while not self.stopping.wait(SAMPLE_INTERVAL):
            row, column = cross(self.client, self.display, self.row, self.column)
            if (row.data, column.data) != last:
                last = (row.data, column.data)
                self.samples.append((time.monotonic() - self.started, row, column))

    def stop(self):
        """The samples taken; no more are taken."""
        self.stopping.set()
        if self.thread is not None:
            self.thread.join()
        return self.samples

    def span(self, image):
        # Kept, as the samples are read again at every look while the test waits.
        if id(image) not in self.spans:
            self.spans[id(image)] = span(image, self.background)
        return self.spans[id(image)]

    def readings(self):
        """(seconds, the window's span on the row, opacity) of each sample: how far a pixel of
        the window's left margin went from the background toward the backdrop, on the channel
        they differ most. The pixel is where the window ends up, by the last sample."""
        found = self.span(self.samples[-1][1]) if self.samples else None
        if found is None:
            return []
        x, under = found[0] + 4, self.background
        channel = max(range(3), key=lambda c: abs(BACKDROP[c] - under[c]))
        full = BACKDROP[channel] - under[channel]
        return [(round(when, 3), self.span(row),
                 (row.pixel(x, 0)[channel] - under[channel]) / full)
                for when, row, _ in self.samples]

    def opacities(self):
        """The window's opacities seen, in order, those closer than OPACITY_STEP / 2 to the one
        before counted once. Only frames that show the window where it ends up count, or none of
        it: a compositor may show a new window elsewhere, or framed, for a frame or two."""
        readings = self.readings()
        seen = []
        for _, place, level in readings:
            if place not in (None, readings[-1][1]):
                continue
            if not seen or abs(level - seen[-1]) >= OPACITY_STEP / 2:
                seen.append(round(level, 3))
        return seen

    def centres(self):
        """Where the visible part stood on the row and the column in each sample that shows it,
        as ((left + right) / 2, (top + bottom) / 2, width, height)."""
        found = []
        for _, row, column in self.samples:
            across, down = self.span(row), self.span(column)
            if across and down:
                found.append(((across[0] + across[1]) / 2, (down[0] + down[1]) / 2,
                              across[1] - across[0] + 1, down[1] - down[0] + 1))
        return found


def drawn_twice(before, level, after):
    """Whether level, seen for one frame between before and after and above after, is the window
    drawn twice over itself at an opacity between the two, as 1 - (1 - a)^2: sway does so for a
    frame while it shows a saved buffer of the window beside the new one."""
    once = 1 - math.sqrt(max(0.0, 1 - level))
    return level > after + OPACITY_STEP and before - OPACITY_STEP <= once <= after + OPACITY_STEP


def check_fade(checks, frames):
    """The window faded in: several opacities between none and full, rising, then full. A frame
    of the compositor's that drew the window twice is not the game's and is passed over."""
    levels = frames.opacities()
    twice = {i for i in range(1, len(levels) - 1)
             if drawn_twice(levels[i - 1], levels[i], levels[i + 1])}
    if twice:
        print("fade-in: frames of the window drawn twice over itself passed over: "
              f"{[levels[i] for i in sorted(twice)]}", flush=True)
    seen = [level for i, level in enumerate(levels) if i not in twice]
    between = [level for level in seen if OPACITY_STEP < level < 1 - OPACITY_STEP]
    print(f"fade-in: {len(between)} frames seen between none and full opacity", flush=True)
    # The fade begins before the window first shows; on a busy machine the compositor may show
    # it only for the fade's last part.
    checks.expect(len(between) >= 2, "the fade-in showed several opacities", str(seen))
    checks.expect(all(b >= a - OPACITY_STEP for a, b in zip(seen, seen[1:])),
                  "the opacity only rose",
                  f"{seen}\nevery frame (seconds, the window's span on the row, opacity):\n"
                  + "\n".join(f"{when} {place} {level:.3f}" for when, place, level in
                              frames.readings()))
    checks.expect(bool(seen) and abs(seen[-1] - 1) < OPACITY_STEP, "the window ended opaque",
                  str(seen))


def check_collapse(checks, display, process, origin, background, timeout):
    """A right release over a tile ends the game with 0, and the window's visible part shrinks
    around its centre meanwhile, within a pixel."""
    left, top = origin
    centre = (left + (WINDOW_SIZE - 1) / 2, top + (WINDOW_SIZE - 1) / 2)
    # The lower of the two middle rows: on the last strip, 2 pixels high, the shape's corner cuts
    # 1 pixel of it, not 3.
    with Frames(display, top + WINDOW_SIZE // 2, left + WINDOW_SIZE // 2, background) as frames:
        started = time.monotonic()
        right_release_over_tile(display, origin)
        try:
            code = process.wait(timeout)
        except subprocess.TimeoutExpired:
            code = None
        took = time.monotonic() - started
    checks.equal(code, 0, "exit code after a right release over a tile")
    shrinking = [seen for seen in frames.centres() if seen[2:] != (WINDOW_SIZE, WINDOW_SIZE)]
    print(f"collapse: {len(shrinking)} frames seen shrinking, {took:.3f} s from the click to the "
          "end", flush=True)
    checks.expect(len(shrinking) >= 3, "the collapse showed several steps", str(shrinking))
    off = [seen for seen in shrinking
           if abs(seen[0] - centre[0]) > 1 or abs(seen[1] - centre[1]) > 1]
    checks.expect(not off, f"the visible part stayed centred on {centre}, within a pixel",
                  f"off centre (x, y, width, height): {off}")
