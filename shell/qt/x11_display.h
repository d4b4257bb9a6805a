// What the program asks of the X server directly, beside Qt: the connection Qt holds, sending its
// queued requests now, waiting until a window manager has applied a geometry, a window that does
// not ask its window manager to wait for its repaints, and detectable auto-repeat so that a held
// key gives exactly one release. Off X11 each does nothing.
#pragma once

class QWidget;
struct xcb_connection_t;

// Qt's connection to the X server; null off X11 (the offscreen platform offers the X11 interface
// without a connection).
xcb_connection_t* x11Connection();

// Sends whatever requests Qt has queued for the X server now; does nothing off X11.
void flushDisplay();

// Waits, at most `timeoutMs`, until the X server reports the top-level window at the place on
// the screen and size that Qt last gave it (a window manager applies requests after a delay).
// True if it did; always true off X11.
bool waitForWindowGeometry(const QWidget& window, int timeoutMs);

// Takes _NET_WM_SYNC_REQUEST out of a created, unmapped top-level window's WM_PROTOCOLS. A window
// manager that sees it (mutter) holds each new geometry back until the window has repainted
// through the event loop, which the collapse never returns to between its steps.
void withdrawSyncRequest(const QWidget& window);

// Asks the X server to report held keys without synthetic releases; does nothing off X11.
void enableDetectableAutoRepeat();
