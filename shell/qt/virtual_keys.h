// The key codes the window's handlers take on every platform: Windows virtual-key codes, the
// home platform's, with the modifier flags held at a key's release. Qt's keys become them here.
#pragma once

#include <Qt>

// The Windows virtual-key code of a Qt key (letters and digits as their capitals and digits,
// arrows, the common editing and function keys); 0 for a key without one.
int windowsVirtualKey(int qtKey);

// Ctrl 1, Shift 2, Alt 4.
int modifierFlags(Qt::KeyboardModifiers modifiers);
