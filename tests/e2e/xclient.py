"""The one way the end-to-end tests speak to an X server: a client of the X protocol over the
display's socket, with just the requests the tests need (windows and their properties, places,
pixels, the keyboard's state, client messages, keys by their place through XTEST, and control
windows of the test's own), and the pixels it reads as an Image. Input as a player makes it
(keys by name, the mouse) goes through xdotool, on the display that display.py runs."""

import select
import socket
import struct
import zlib

from constants import TOOL_TIMEOUT

# Event masks and codes.
STRUCTURE_NOTIFY = 0x20000
PROPERTY_CHANGE = 0x400000
DESTROY_NOTIFY, MAP_NOTIFY, CONFIGURE_NOTIFY, PROPERTY_NOTIFY = 17, 19, 22, 28
# WM_NORMAL_HINTS flags: a place and a size the user asked for, and the sizes allowed.
US_POSITION, US_SIZE, P_MIN_SIZE, P_MAX_SIZE = 1, 2, 16, 32
CORE_KEYBOARD = 0x100


class XError(Exception):
    """The X server answered a request with an error (a window that has gone, say)."""


class Image:
    """Pixels as 8-bit RGB."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.data[offset:offset + 3])

    def save_png(self, path):
        rows = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3]
                        for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body)))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(rows, 1)) + chunk(b"IEND", b""))


def event_window(event):
    """The window an event was reported to."""
    return struct.unpack_from("<I", event, 4)[0]


def _padded(data):
    return data + b"\0" * (-len(data) % 4)


class XClient:
    """One connection to the display with the given number. Events that arrive are kept, in
    order, for events() to hand over; a request's error raises XError."""

    def __init__(self, number):
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.settimeout(TOOL_TIMEOUT)
        self.connection.connect(f"/tmp/.X11-unix/X{number}")
        self.connection.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        status, _, _, _, extra = struct.unpack("<BBHHH", self._receive(8))
        setup = self._receive(extra * 4)
        if status != 1:
            raise XError("the X server refused the connection")
        self._next_id, self._id_mask = struct.unpack_from("<II", setup, 4)
        # The first screen follows the padded vendor name and the pixmap formats.
        vendor_length, formats = struct.unpack_from("<H", setup, 16)[0], setup[21]
        screen = 32 + (vendor_length + 3) // 4 * 4 + 8 * formats
        self.root = struct.unpack_from("<I", setup, screen)[0]
        self.white = struct.unpack_from("<I", setup, screen + 8)[0]
        self.width, self.height = struct.unpack_from("<HH", setup, screen + 20)
        self._atoms, self._extensions, self._events = {}, {}, []
        self._ids = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self.connection.close()

    # The protocol: requests, replies, errors and events.

    def _receive(self, size):
        data = bytearray(size)
        view, got = memoryview(data), 0
        while got < size:
            count = self.connection.recv_into(view[got:])
            if not count:
                raise XError("the X server closed the connection")
            got += count
        return data

    def _send(self, opcode, byte, body=b""):
        body = _padded(body)
        self.connection.sendall(struct.pack("<BBH", opcode, byte, 1 + len(body) // 4) + body)

    def _packet(self):
        """The next reply or error; events on the way are kept."""
        while True:
            packet = self._receive(32)
            if packet[0] in (0, 1):
                return packet
            if packet[0] & 0x7F == 35:  # GenericEvent, with more data after the 32 bytes
                packet += self._receive(struct.unpack_from("<I", packet, 4)[0] * 4)
            self._events.append(packet)

    def _reply(self):
        packet = self._packet()
        if packet[0] == 0:
            raise XError(f"X error {packet[1]} for request {packet[10]}")
        return packet + self._receive(struct.unpack_from("<I", packet, 4)[0] * 4)

    def call(self, opcode, byte, body=b""):
        """A request that has a reply, and its reply."""
        self._send(opcode, byte, body)
        return self._reply()

    def sync(self):
        """Waits until the server has handled every request sent so far; raises XError for the
        first of them that failed."""
        self.call(43, 0)  # GetInputFocus, for its reply

    def events(self, timeout=0):
        """The events that arrived, waiting up to timeout for the first."""
        if not self._events and select.select([self.connection], [], [], timeout)[0]:
            self._events.append(self._receive(32))
        while select.select([self.connection], [], [], 0)[0]:
            self._events.append(self._receive(32))
        taken, self._events = self._events, []
        return taken

    def new_id(self):
        self._ids += 1
        return self._next_id | (self._ids & self._id_mask)

    def atom(self, name):
        if name not in self._atoms:
            data = name.encode()
            reply = self.call(16, 0, struct.pack("<Hxx", len(data)) + data)  # InternAtom
            self._atoms[name] = struct.unpack_from("<I", reply, 8)[0]
        return self._atoms[name]

    def extension(self, name):
        """The major opcode of an extension; XError when the server lacks it."""
        if name not in self._extensions:
            data = name.encode()
            reply = self.call(98, 0, struct.pack("<Hxx", len(data)) + data)  # QueryExtension
            if not reply[8]:
                raise XError(f"the X server has no {name} extension")
            self._extensions[name] = reply[9]
        return self._extensions[name]

    # Windows and their properties.

    def property(self, window, name):
        """(format, value bytes) of a property, or None when it is not set."""
        # GetProperty of any type, up to 64 KiB.
        reply = self.call(20, 0, struct.pack("<IIIII", window, self.atom(name), 0, 0, 16384))
        form, length = reply[1], struct.unpack_from("<I", reply, 16)[0]
        if form == 0:
            return None
        return form, reply[32:32 + length * form // 8]

    def cardinals(self, window, name):
        """A property of 32-bit values (CARDINAL, ATOM, WINDOW) as a list; None when unset."""
        found = self.property(window, name)
        if found is None:
            return None
        return list(struct.unpack(f"<{len(found[1]) // 4}I", found[1]))

    def text(self, window, name="_NET_WM_NAME"):
        found = self.property(window, name)
        return found[1].decode(errors="replace") if found else None

    def atom_names(self, window, name):
        """An ATOM list property as names."""
        values = self.cardinals(window, name) or []
        names = []
        for atom in values:
            reply = self.call(17, 0, struct.pack("<I", atom))  # GetAtomName
            length = struct.unpack_from("<H", reply, 8)[0]
            names.append(reply[32:32 + length].decode())
        return names

    def set_property(self, window, name, kind, form, values):
        """Replaces a property: values are bytes (form 8) or 32-bit numbers (form 32)."""
        data = bytes(values) if form == 8 else struct.pack(f"<{len(values)}I", *values)
        # ChangeProperty, mode Replace.
        self._send(18, 0, struct.pack("<IIIBxxxI", window, self.atom(name), self.atom(kind), form,
                                      len(data) * 8 // form) + data)

    def size_hints(self, window):
        """The place and the minimum and maximum sizes in WM_NORMAL_HINTS that its flags say
        are set, as a dict of pairs or None."""
        values = self.cardinals(window, "WM_NORMAL_HINTS") or [0] * 18
        signed = [value - (1 << 32) if value >= 1 << 31 else value for value in values]
        flags = values[0]
        return {"location": tuple(signed[1:3]) if flags & (US_POSITION | 4) else None,
                "minimum size": tuple(values[5:7]) if flags & P_MIN_SIZE else None,
                "maximum size": tuple(values[7:9]) if flags & P_MAX_SIZE else None}

    def tree(self, window):
        """(parent, children) of a window."""
        reply = self.call(15, 0, struct.pack("<I", window))  # QueryTree
        parent, count = struct.unpack_from("<IH", reply, 12)
        return parent, list(struct.unpack_from(f"<{count}I", reply, 32))

    def viewable(self, window):
        reply = self.call(3, 0, struct.pack("<I", window))  # GetWindowAttributes
        return reply[26] == 2

    def geometry(self, window):
        """Left and top on the screen, width and height of a window; None once it is gone."""
        try:
            reply = self.call(14, 0, struct.pack("<I", window))  # GetGeometry
            width, height = struct.unpack_from("<HH", reply, 16)
            # TranslateCoordinates of the window's origin to the root.
            moved = self.call(40, 0, struct.pack("<IIhh", window, self.root, 0, 0))
        except XError:
            return None
        return struct.unpack_from("<hh", moved, 12) + (width, height)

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
        window = struct.unpack_from("<I", self.call(43, 0), 8)[0]
        return window if window > 1 else None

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
        self._send(2, 0, struct.pack("<III", window, 0x800, mask))  # ChangeWindowAttributes
        self.sync()

    def send_client_message(self, destination, window, message_type, *data):
        """A ClientMessage about window; sent to the root, it goes to the window manager."""
        event = struct.pack("<BBHII5I", 33, 32, 0, window, self.atom(message_type),
                            *(list(data) + [0] * (5 - len(data))))
        # To the root: SubstructureNotify and SubstructureRedirect, which the manager selects.
        mask = 0x180000 if destination == self.root else 0
        self._send(25, 0, struct.pack("<II", destination, mask) + event)  # SendEvent
        self.sync()

    def control_window(self, left, top, width, height, name, undecorated=True, above=True):
        """Maps a window of the test's own, as a program asks for one: at a place and of one
        fixed size, in its size hints too, optionally undecorated and kept above others."""
        window = self.new_id()
        # CreateWindow, InputOutput, copying the parent's depth and visual; a white background
        # and StructureNotify.
        self._send(1, 0, struct.pack("<IIhhHHHHIIII", window, self.root, left, top, width, height,
                                     0, 1, 0, 0x802, self.white, STRUCTURE_NOTIFY))
        hints = [US_POSITION | US_SIZE | P_MIN_SIZE | P_MAX_SIZE, left & 0xFFFFFFFF,
                 top & 0xFFFFFFFF, width, height, width, height, width, height] + [0] * 9
        self.set_property(window, "WM_NORMAL_HINTS", "WM_SIZE_HINTS", 32, hints)
        self.set_property(window, "_NET_WM_NAME", "UTF8_STRING", 8, name.encode())
        self.set_property(window, "WM_NAME", "STRING", 8, name.encode())
        if undecorated:  # Motif hints: decorations given, none
            self.set_property(window, "_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS", 32, [2, 0, 0, 0, 0])
        if above:
            self.set_property(window, "_NET_WM_STATE", "ATOM", 32,
                              [self.atom("_NET_WM_STATE_ABOVE")])
        self._send(8, 0, struct.pack("<I", window))  # MapWindow
        self.sync()
        return window

    def destroy(self, window):
        self._send(4, 0, struct.pack("<I", window))  # DestroyWindow
        self.sync()

    # Pixels, the pointer and the keyboard.

    def grab(self, left, top, width, height, drawable=None):
        """Pixels of the screen (or of a window's own contents, at its origin) in a rectangle,
        which must lie inside it."""
        # GetImage in ZPixmap format: 4 bytes a pixel, blue, green, red, unused.
        self._send(73, 2, struct.pack("<IhhHHI", drawable or self.root, left, top, width, height,
                                      0xFFFFFFFF))
        header = self._packet()
        if header[0] == 0:
            raise XError(f"X error {header[1]} for GetImage")
        data = self._receive(struct.unpack_from("<I", header, 4)[0] * 4)
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return Image(width, height, rgb)

    def pointer_free(self):
        """Whether this client can grab the pointer, which it then lets go at once."""
        # GrabPointer on the root, no events, asynchronous modes, no confinement or cursor.
        if self.call(26, 0, struct.pack("<IHBBIII", self.root, 0, 1, 1, 0, 0, 0))[1] != 0:
            return False
        self._send(27, 0, struct.pack("<I", 0))  # UngrabPointer
        self.sync()
        return True

    def set_desktop_defaults(self):
        """Auto-repeat on and the screen saver off, as on a desktop in use."""
        self._send(102, 0, struct.pack("<II", 0x80, 1))  # ChangeKeyboardControl: auto-repeat
        self._send(107, 0, struct.pack("<hhBBxx", 0, 0, 2, 2))  # SetScreenSaver: off
        self.sync()

    def fake_key(self, keycode, press):
        """A key pressed or released by its place (X keycode), through XTEST."""
        self._send(self.extension("XTEST"), 2,
                   struct.pack("<BBxxIIxxxxxxxxhhxxxxxxxB", 2 if press else 3, keycode, 0,
                               0, 0, 0, 0))
        self.sync()

    def _xkb(self):
        if "XKEYBOARD" not in self._extensions:
            opcode = self.extension("XKEYBOARD")
            self.call(opcode, 0, struct.pack("<HH", 1, 0))  # UseExtension 1.0
        return self._extensions["XKEYBOARD"]

    def lock_group(self, group):
        """Locks the keyboard's layout group, as a layout switcher does."""
        # LatchLockState: no modifiers, lockGroup on to group, no latches.
        self._send(self._xkb(), 5, struct.pack("<HBBBBBBBBh", CORE_KEYBOARD, 0, 0, 1, group, 0, 0,
                                              0, 0, 0))
        self.sync()

    def group(self):
        """The keyboard's effective layout group."""
        return self.call(self._xkb(), 4, struct.pack("<Hxx", CORE_KEYBOARD))[12]
