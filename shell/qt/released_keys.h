// The code a released key passes to a window's key handler: a letter by its key's place on the
// keyboard (the keymap), any other key by Qt's key.
#pragma once

class QKeyEvent;
class X11Keymap;

// 0 for a key without a code, and for an auto-repeated release: a held key moves once, at its
// real release.
int releasedKeyCode(const QKeyEvent& event, X11Keymap& keymap);
