// The key codes that the window's key handlers take: Windows virtual-key codes on every platform,
// named here once for the handlers, the toolkits and the tests. Only the keys the program passes
// on are named.
#pragma once

enum KeyCode : int {
    KeyBackspace = 0x08,
    KeyTab = 0x09,
    KeyReturn = 0x0D,
    KeyShift = 0x10,
    KeyControl = 0x11,
    KeyAlt = 0x12,
    KeyPause = 0x13,
    KeyCapsLock = 0x14,
    KeyEscape = 0x1B,
    KeySpace = 0x20,
    KeyPageUp = 0x21,
    KeyPageDown = 0x22,
    KeyEnd = 0x23,
    KeyHome = 0x24,
    KeyLeft = 0x25,
    KeyUp = 0x26,
    KeyRight = 0x27,
    KeyDown = 0x28,
    KeyInsert = 0x2D,
    KeyDelete = 0x2E,
};

// A letter key's code is its capital, 'A' to 'Z'.
constexpr int letterKey(char capital) {
    return capital;
}

// A digit key's code is its digit's character, '0' to '9'.
constexpr int digitKey(int digit) {
    return '0' + digit;
}

// F1 to F24, in order from 0x70.
constexpr int functionKey(int number) {
    return 0x70 + number - 1;
}
