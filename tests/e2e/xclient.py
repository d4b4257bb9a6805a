"""The one way the end-to-end tests speak to an X server: a client of the display through
python-xlib, with just what the tests need (windows and their properties, shapes, places, pixels,
the keyboard's state, client messages, keys by their place through XTEST, and control windows of
the test's own), and the pixels it reads as an Image on PIL. Input as a player makes it (keys by
name, the mouse) goes through xdotool, on the display that display.py runs."""

import functools
import os
import select

from PIL import Image as Picture
from Xlib import X, Xutil, error
from Xlib.display import Display
from Xlib.ext import shape, xtest
from Xlib.protocol import event, request, rq

CORE_KEYBOARD = 0x100
BAND_BYTES = 1 << 18
# The X server's answer of an error to a request (a window that has gone, say).
XError = error.XError


class _UseExtension(rq.ReplyRequest):
    """XKB's UseExtension, which a client sends before any other XKB request."""
    _request = rq.Struct(rq.Card8("opcode"), rq.Opcode(0), rq.RequestLength(),
                         rq.Card16("major"), rq.Card16("minor"))
    _reply = rq.Struct(rq.ReplyCode(), rq.Bool("supported"), rq.Card16("sequence_number"),
                       rq.ReplyLength(), rq.Card16("server_major"), rq.Card16("server_minor"),
                       rq.Pad(20))


class _GetState(rq.ReplyRequest):
    """XKB's GetState, read here for the effective group alone."""
    _request = rq.Struct(rq.Card8("opcode"), rq.Opcode(4), rq.RequestLength(),
                         rq.Card16("device"), rq.Pad(2))
    _reply = rq.Struct(rq.ReplyCode(), rq.Card8("device"), rq.Card16("sequence_number"),
                       rq.ReplyLength(), rq.Pad(4), rq.Card8("group"), rq.Pad(19))


class _LatchLockState(rq.Request):
    """XKB's LatchLockState."""
    _request = rq.Struct(rq.Card8("opcode"), rq.Opcode(5), rq.RequestLength(),
                         rq.Card16("device"), rq.Card8("affect_mod_locks"), rq.Card8("mod_locks"),
                         rq.Bool("lock_group"), rq.Card8("group_lock"),
                         rq.Card8("affect_mod_latches"), rq.Pad(2), rq.Bool("latch_group"),
                         rq.Int16("group_latch"))


class Image:
    """Pixels as 8-bit RGB, on a PIL image."""

    def __init__(self, picture):
        self.picture = picture
        self.width, self.height = picture.size
        self._pixels = picture.load()  # quicker for one pixel than getpixel

    @classmethod
    def open(cls, path):
        with Picture.open(path) as picture:
            return cls(picture.convert("RGB"))

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def pixel(self, x, y):
        return self._pixels[x, y]

    def save_png(self, path):
        self.picture.save(path, "PNG", compress_level=1)

    @functools.cached_property
    def data(self):
        """The pixels' bytes, row by row."""
        return self.picture.tobytes()


def _connect(number):
    """A connection to the display that offers no credentials. The tests' X servers ask for none,
    and python-xlib would otherwise read the user's authority file (XAUTHORITY, ~/.Xauthority),
    which is none of the tests' business."""
    saved = os.environ.get("XAUTHORITY")
    os.environ["XAUTHORITY"] = os.path.join(os.sep, "nonexistent", "ulvreth-e2e", "Xauthority")
    try:
        return Display(f":{number}")
    finally:
        if saved is None:
            del os.environ["XAUTHORITY"]
        else:
            os.environ["XAUTHORITY"] = saved


class XClient:
    """One connection to the display with the given number. Windows are named by their ids. A
    request that has a reply raises XError for its error; one that has none is checked by
    sync()."""

    def __init__(self, number):
        self.display = _connect(number)
        self._failures = []
        self.display.set_error_handler(lambda failure, _: self._failures.append(failure))
        self.screen = self.display.screen()
        self.root = self.screen.root.id
        self._xkb_opcode = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        """Closes the connection, quietly when the server has closed it already."""
        try:
            self.display.close()
        except (error.ConnectionClosedError, OSError):
            pass

    def _window(self, window):
        return self.display.create_resource_object("window", window)

    def sync(self):
        """Waits until the server has handled every request sent so far; raises XError for the
        first of them that failed."""
        self.display.sync()
        if self._failures:
            failure, self._failures = self._failures[0], []
            raise failure

    def events(self, timeout=0):
        """The events that arrived, waiting up to timeout for the first."""
        if not self.display.pending_events():
            select.select([self.display], [], [], timeout)
        return [self.display.next_event() for _ in range(self.display.pending_events())]

    def atom(self, name):
        return self.display.get_atom(name)

    def extension(self, name):
        """The major opcode of an extension; LookupError when the server lacks it."""
        found = self.display.query_extension(name)
        if found is None:
            raise LookupError(f"the X server has no {name} extension")
        return found.major_opcode

    # Windows and their properties.

    def property(self, window, name):
        """(format, value) of a property, or None when it is not set: the value is bytes in
        format 8, else a sequence of numbers."""
        found = self._window(window).get_property(self.atom(name), X.AnyPropertyType, 0, 16384)
        return (found.format, found.value) if found else None

    def cardinals(self, window, name):
        """A property of 32-bit values (CARDINAL, ATOM, WINDOW) as a list; None when unset."""
        found = self.property(window, name)
        return list(found[1]) if found else None

    def text(self, window, name="_NET_WM_NAME"):
        found = self.property(window, name)
        return found[1].decode(errors="replace") if found and found[0] == 8 else None

    def atom_names(self, window, name):
        """An ATOM list property as names."""
        return [self.display.get_atom_name(atom) for atom in self.cardinals(window, name) or []]

    def set_property(self, window, name, kind, form, values):
        """Replaces a property: values are bytes (form 8) or unsigned 32-bit numbers (form 32)."""
        self._window(window).change_property(self.atom(name), self.atom(kind), form,
                                             bytes(values) if form == 8 else list(values))

    def size_hints(self, window):
        """The place and the minimum and maximum sizes in WM_NORMAL_HINTS that its flags say
        are set, as a dict of pairs or None."""
        values = self.cardinals(window, "WM_NORMAL_HINTS") or [0] * 18
        signed = [value - (1 << 32) if value >= 1 << 31 else value for value in values]
        flags = values[0]
        place = flags & (Xutil.USPosition | Xutil.PPosition)
        return {"location": tuple(signed[1:3]) if place else None,
                "minimum size": tuple(values[5:7]) if flags & Xutil.PMinSize else None,
                "maximum size": tuple(values[7:9]) if flags & Xutil.PMaxSize else None}

    def shape_rectangles(self, window):
        """The rectangles (left, top, width, height) of a window's bounding shape, in its own
        pixels; one, its whole area, where it has no shape."""
        found = self._window(window).shape_get_rectangles(shape.SK.Bounding)
        return [(r.x, r.y, r.width, r.height) for r in found.rectangles]

    def tree(self, window):
        """(parent, children) of a window; the root's parent is X.NONE."""
        found = self._window(window).query_tree()
        parent = X.NONE if found.parent == X.NONE else found.parent.id
        return parent, [child.id for child in found.children]

    def viewable(self, window):
        return self._window(window).get_attributes().map_state == X.IsViewable

    def geometry(self, window):
        """Left and top on the screen, width and height of a window; None once it is gone."""
        try:
            size = self._window(window).get_geometry()
            place = self.screen.root.translate_coords(window, 0, 0)
        except XError:
            return None
        return place.x, place.y, size.width, size.height

    def windows(self, name=None, pid=None, viewable=True):
        """Windows anywhere in the tree (in a window manager's frames too) with that
        _NET_WM_NAME and _NET_WM_PID, optionally only the viewable ones (then windows inside
        one that is not are passed over); a window that goes meanwhile is passed over."""
        found, pending = [], [self.root]
        while pending:
            window = pending.pop(0)
            try:
                if window != self.root:
                    if viewable and not self.viewable(window):
                        continue
                    if (name is None or self.text(window) == name) and \
                            (pid is None or (self.cardinals(window, "_NET_WM_PID") or [0])[0]
                             == pid):
                        found.append(window)
                pending.extend(self.tree(window)[1])
            except XError:
                continue
        return found

    def focus(self):
        """The window holding the keyboard focus; None for none or PointerRoot."""
        window = self.display.get_input_focus().focus
        return None if window in (X.NONE, X.PointerRoot) else window.id

    def active_window(self):
        """The window the window manager takes as active, or None."""
        found = self.cardinals(self.root, "_NET_ACTIVE_WINDOW")
        return found[0] if found and found[0] else None

    def managing_window(self):
        """The window by which a window manager says it manages the screen, or None; a manager
        that has ended leaves the property naming a window that is gone."""
        found = self.cardinals(self.root, "_NET_SUPPORTING_WM_CHECK")
        if not found:
            return None
        try:
            return found[0] if self.property(found[0], "_NET_WM_NAME") else None
        except XError:
            return None

    def select_events(self, window, mask):
        """Selects the events of mask (X.StructureNotifyMask, say) on a window."""
        self._window(window).change_attributes(event_mask=mask)
        self.sync()

    def send_client_message(self, destination, window, message_type, *data):
        """A ClientMessage about window; sent to the root, it goes to the window manager."""
        message = event.ClientMessage(window=window, client_type=self.atom(message_type),
                                      data=(32, list(data) + [0] * (5 - len(data))))
        # To the root: the masks that a window manager selects.
        mask = X.SubstructureNotifyMask | X.SubstructureRedirectMask \
            if destination == self.root else X.NoEventMask
        self._window(destination).send_event(message, event_mask=mask)
        self.sync()

    def control_window(self, left, top, width, height, name, undecorated=True, above=True):
        """Maps a window of the test's own, as a program asks for one: at a place and of one
        fixed size, in its size hints too, optionally undecorated and kept above others."""
        window = self.screen.root.create_window(
            left, top, width, height, 0, X.CopyFromParent, X.InputOutput,
            background_pixel=self.screen.white_pixel, event_mask=X.StructureNotifyMask).id
        hints = [Xutil.USPosition | Xutil.USSize | Xutil.PMinSize | Xutil.PMaxSize,
                 left & 0xFFFFFFFF, top & 0xFFFFFFFF, width, height, width, height, width,
                 height] + [0] * 9
        self.set_property(window, "WM_NORMAL_HINTS", "WM_SIZE_HINTS", 32, hints)
        self.set_property(window, "_NET_WM_NAME", "UTF8_STRING", 8, name.encode())
        self.set_property(window, "WM_NAME", "STRING", 8, name.encode())
        if undecorated:  # Motif hints: decorations given, none
            self.set_property(window, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS", 32, [2, 0, 0, 0, 0])
        if above:
            self.set_property(window, "_NET_WM_STATE", "ATOM", 32,
                              [self.atom("_NET_WM_STATE_ABOVE")])
        self._window(window).map()
        self.sync()
        return window

    def destroy(self, window):
        # The request alone: Window.destroy() would give the id to the next window made, which a
        # window manager may still take for the one destroyed.
        request.DestroyWindow(display=self.display.display, window=window)
        self.sync()

    # Pixels, the pointer and the keyboard.

    def grab(self, left, top, width, height, drawable=None):
        """Pixels of the screen (or of a window's own contents, at its origin) in a rectangle,
        which must lie inside it."""
        source = self._window(drawable) if drawable else self.screen.root
        # python-xlib gathers a reply in time that grows with the square of its size: a large
        # rectangle is read in bands.
        rows = max(1, BAND_BYTES // (4 * width))
        data = b"".join(source.get_image(left, top + row, width, min(rows, height - row),
                                         X.ZPixmap, 0xFFFFFFFF).data
                        for row in range(0, height, rows))
        # 4 bytes a pixel at depth 24: blue, green, red, unused.
        return Image(Picture.frombytes("RGB", (width, height), data, "raw", "BGRX"))

    def pointer_free(self):
        """Whether this client can grab the pointer, which it then lets go at once."""
        if self.screen.root.grab_pointer(False, 0, X.GrabModeAsync, X.GrabModeAsync, X.NONE,
                                         X.NONE, X.CurrentTime) != X.GrabSuccess:
            return False
        self.display.ungrab_pointer(X.CurrentTime)
        self.sync()
        return True

    def set_desktop_defaults(self):
        """Auto-repeat on and the screen saver off, as on a desktop in use."""
        self.display.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOn)
        self.display.set_screen_saver(0, 0, X.DefaultBlanking, X.DefaultExposures)
        self.sync()

    def fake_key(self, keycode, press):
        """A key pressed or released by its place (X keycode), through XTEST."""
        xtest.fake_input(self.display, X.KeyPress if press else X.KeyRelease, keycode)
        self.sync()

    def _xkb(self):
        if self._xkb_opcode is None:
            opcode = self.extension("XKEYBOARD")
            _UseExtension(display=self.display.display, opcode=opcode, major=1, minor=0)
            self._xkb_opcode = opcode
        return self._xkb_opcode

    def lock_group(self, group):
        """Locks the keyboard's layout group, as a layout switcher does."""
        _LatchLockState(display=self.display.display, opcode=self._xkb(), device=CORE_KEYBOARD,
                        affect_mod_locks=0, mod_locks=0, lock_group=True, group_lock=group,
                        affect_mod_latches=0, latch_group=False, group_latch=0)
        self.sync()

    def group(self):
        """The keyboard's effective layout group."""
        return _GetState(display=self.display.display, opcode=self._xkb(),
                         device=CORE_KEYBOARD).group
