// What the program settles with the platform before and right after Qt starts: running through
// X11 where an X server answers (XWayland on a Wayland session), else on Wayland itself, refusing
// to start without a reachable display, what the platform lets a window do, X's detectable
// auto-repeat so that a held key gives exactly one release, and the letter keys' codes on the
// keyboard layouts of the display.
#pragma once

#include <optional>

class QWidget;

// Chooses Qt's platform unless the user chose one: xcb when an X server answers, else wayland
// when a Wayland compositor does. Returns false, after one line on stderr naming the displays
// looked for, when neither can be used.
bool preparePlatform();

// Whether the running platform applies a top-level window's opacity; where it does not, Qt only
// complains when asked to.
bool platformAppliesWindowOpacity();

// Whether the running platform cuts a top-level window to its mask.
bool platformAppliesWindowMasks();

// Whether a window's mask only limits its input, so that a shape must be painted instead
// (Wayland).
bool platformShapesOnlyInput();

// Raises a top-level window where the platform can.
void raiseWindow(QWidget& window);

// Asks the X server to report held keys without synthetic releases; does nothing off X11.
void enableDetectableAutoRepeat();

// The code a released key gives by the letter-key rule of shell/letter_keys.h, from the event's
// native keycode, keysym and state. On X11 the X server's keymap and the event's group decide;
// elsewhere the keysym and the key's place. nullopt for a key that is not a letter key and for
// an event that carries no keycode: Qt's key then stands.
std::optional<int> releasedLetterCode(unsigned keycode, unsigned keysym, unsigned state);

// Sends whatever requests Qt has queued for the X server now; does nothing off X11.
void flushDisplay();

// Waits, at most `timeoutMs`, until the X server reports the window at the given place on the
// screen and size (a window manager applies requests after a delay). True if it did; always true
// off X11.
bool waitForWindowGeometry(unsigned long window, int left, int top, int width, int height,
                           int timeoutMs);
