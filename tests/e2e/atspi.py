"""What a screen reader does through AT-SPI, for the end-to-end tests: finds an application by its
process, walks its tree, reads a table's cells with their places, listens for events and presses
buttons. Needs Debian's python3 with python3-pyatspi; reading_session starts the buses
(services.SessionBus and services.AccessibilityBus) and names them in the environment before the
first look."""

import os

from constants import WAIT_TIMEOUT
from display import Display
from harness import Failure, Skip, eventually
from services import AccessibilityBus, SessionBus

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import GLib
    import pyatspi
except (ImportError, ValueError):
    pyatspi = None



def reading_session(stack, args):
    """Enters in stack, for a test that reads as a screen reader, the display, a session bus of
    the test's own and AT-SPI's bus on it, which this process then reads through; returns the
    display and the session bus."""
    display = stack.enter_context(Display(args))
    bus = stack.enter_context(SessionBus(args.artifacts, display.env))
    a11y = stack.enter_context(AccessibilityBus(args.artifacts, display.env, bus))
    os.environ.update(DBUS_SESSION_BUS_ADDRESS=bus.address, AT_SPI_BUS_ADDRESS=a11y.address)
    return display, bus


def require():
    """Skips the test where this python3 cannot read programs through AT-SPI."""
    if pyatspi is None:
        raise Skip("missing python3-pyatspi (pyatspi for this python3)")


def pump():
    """Dispatches what has arrived from the bus: events reach their listeners only here."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def application(pid, timeout=WAIT_TIMEOUT):
    """The accessible application of a process, once it has joined AT-SPI's registry."""

    def probe():
        pump()
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.GError:
                continue  # an application that has just left
        return None

    return eventually(probe, f"process {pid} on the AT-SPI bus", timeout, interval=0.05)


def role(accessible):
    return accessible.getRoleName()


def children(accessible):
    return [accessible.getChildAtIndex(index) for index in range(accessible.childCount)]


def descendants(accessible):
    """Every accessible beneath one, depth first, read afresh from the program."""
    accessible.clear_cache()
    found = []
    for child in children(accessible):
        found.append(child)
        found.extend(descendants(child))
    return found


def outline(accessible, depth=0):
    """The tree as indented lines of role and name, for failure messages."""
    lines = ["  " * depth + f"{role(accessible)} {accessible.name!r}"]
    for child in children(accessible):
        lines.extend(outline(child, depth + 1))
    return lines


def cells(table):
    """A table's cells as rows of (name, (row, column)), read as a screen reader reads them: each
    cell by its row and column, its place asked back of the table by the cell's index in it
    (Qt 6.4 offers no table-cell interface on AT-SPI), both ways agreeing or both shown."""
    table.clear_cache()
    grid = table.queryTable()
    rows = []
    for row in range(grid.nRows):
        line = []
        for column in range(grid.nColumns):
            cell = grid.getAccessibleAt(row, column)
            if cell is None:
                line.append(None)
                continue
            index = cell.getIndexInParent()
            by_index = (grid.getRowAtIndex(index), grid.getColumnAtIndex(index))
            extents = grid.getRowColumnExtentsAtIndex(index)
            by_extents = (extents[1], extents[2])
            line.append((cell.name,
                         by_index if by_index == by_extents else (by_index, by_extents)))
        rows.append(line)
    return rows


class Listener:
    """Collects the sources of one kind of event while registered."""

    def __init__(self, kind):
        self.kind = kind
        self.events = []

    def _note(self, event):
        self.events.append(event.source)

    def __enter__(self):
        pyatspi.Registry.registerEventListener(self._note, self.kind)
        return self

    def __exit__(self, *exc):
        pyatspi.Registry.deregisterEventListener(self._note, self.kind)

    def settle(self, accessible):
        """Takes in every event the program sent before it answers a call now made to it: a
        program's signals and replies reach the bus in the order sent."""
        accessible.clear_cache()
        accessible.get_process_id()
        accessible.getIndexInParent()
        pump()

    def take(self):
        taken, self.events = self.events, []
        return taken


def press(accessible, action="Press"):
    """Runs a named action of an accessible, as a screen reader's activate command does."""
    actions = accessible.queryAction()
    names = [actions.getName(index) for index in range(actions.nActions)]
    if action not in names:
        raise Failure(f"{role(accessible)} {accessible.name!r} has no action {action}: {names}")
    if not actions.doAction(names.index(action)):
        raise Failure(f"{action} on {accessible.name!r} was refused")


def find(accessibles, wanted_role, name=None):
    return [accessible for accessible in accessibles
            if role(accessible) == wanted_role and (name is None or accessible.name == name)]


def wait_for(probe, what, timeout=WAIT_TIMEOUT):
    """eventually with the bus pumped before each look."""
    return eventually(lambda: pump() or probe(), what, timeout, interval=0.05)

