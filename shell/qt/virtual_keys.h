// Qt's keys as the key codes the window's handlers take (shell/key_codes.h), and the modifiers
// held at a key's release as the handlers' flags.
#pragma once

#include <Qt>

// The code of a Qt key (letters, digits, arrows, the common editing and function keys); 0 for a
// key without one.
int windowsVirtualKey(int qtKey);

// Ctrl 1, Shift 2, Alt 4.
int modifierFlags(Qt::KeyboardModifiers modifiers);
