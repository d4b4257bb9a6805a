// Letter keys on every keyboard layout: which letter's virtual-key code a key gives. A key whose
// first-level symbol in the active group (layout) of the keymap is a Latin letter gives that
// letter. Where the active group has none there, the key gives the Latin letter it has in another
// group or, failing that, the US letter of its place; the same holds for every key of a group
// that has no Latin letters at all (Russian, Greek, Hebrew, …), so W, A, S and D move from the
// same four places on any layout. All other keys are not letter keys. Key places are XKB keycodes
// (the Linux evdev code + 8).
#pragma once

#include <functional>
#include <optional>

// A key's first-level symbol in one group: the character it types (0 for none) and whether that
// is a letter of any script.
struct KeySymbol {
    char32_t character = 0;
    bool letter = false;
};

// The keymap: a key's first-level symbol in a group, for groups 0 to groupCount − 1.
struct Keymap {
    int groupCount = 0;
    std::function<KeySymbol(unsigned keycode, int group)> symbol;
};

// The code 'A' to 'Z' of a letter key, or 0 for a letter key without a Latin letter anywhere (a
// Russian Ж, a German Ö); nullopt for a key that is not a letter key.
std::optional<int> letterKeyCode(const Keymap& keymap, int activeGroup, unsigned keycode);

// The same where only the key's symbol in the active group is known (no keymap at hand): a
// non-Latin letter takes the US letter of its place.
std::optional<int> letterKeyCode(KeySymbol active, unsigned keycode);

// Whether the rest of the keymap can change what a key gives, from its symbol as typed: not for a
// Latin letter, nor for a key that types no letter away from the 26 letter places.
bool dependsOnKeymap(KeySymbol typed, unsigned keycode);

// The letter a US QWERTY keyboard has at a place, 'A' to 'Z', or 0.
int usLetterAt(unsigned keycode);
