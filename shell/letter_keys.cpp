// Letter keys on every keyboard layout.
#include "shell/letter_keys.h"

#include <array>
#include <utility>

namespace {

// The evdev codes of the three letter rows begin at 16 (Q), 30 (A) and 44 (Z).
constexpr unsigned kEvdevOffset = 8;
constexpr std::array<std::pair<unsigned, const char*>, 3> kUsRows{{
    {16 + kEvdevOffset, "QWERTYUIOP"},
    {30 + kEvdevOffset, "ASDFGHJKL"},
    {44 + kEvdevOffset, "ZXCVBNM"},
}};

int latinCode(KeySymbol symbol) {
    const char32_t c = symbol.character;
    if (c >= U'a' && c <= U'z') {
        return static_cast<int>(c - U'a' + 'A');
    }
    if (c >= U'A' && c <= U'Z') {
        return static_cast<int>(c);
    }
    return 0;
}

// Whether a group shows a Latin letter on any of the 26 letter places.
bool latinGroup(const Keymap& keymap, int group) {
    for (const auto& [first, letters] : kUsRows) {
        for (unsigned place = first; letters[place - first] != '\0'; ++place) {
            if (latinCode(keymap.symbol(place, group)) != 0) {
                return true;
            }
        }
    }
    return false;
}

// A key of a non-Latin letter or of a non-Latin group: another group's Latin letter, else the
// US letter of its place; a key at no US letter place keeps whatever it is.
std::optional<int> borrowedLetter(const Keymap* keymap, int activeGroup, unsigned keycode,
                                  bool letterKey) {
    if (keymap != nullptr) {
        for (int group = 0; group < keymap->groupCount; ++group) {
            if (group != activeGroup) {
                if (const int code = latinCode(keymap->symbol(keycode, group)); code != 0) {
                    return code;
                }
            }
        }
    }
    if (const int code = usLetterAt(keycode); code != 0) {
        return code;
    }
    return letterKey ? std::optional<int>(0) : std::nullopt;
}

}  // namespace

int usLetterAt(unsigned keycode) {
    for (const auto& [first, letters] : kUsRows) {
        for (unsigned place = first; letters[place - first] != '\0'; ++place) {
            if (place == keycode) {
                return letters[place - first];
            }
        }
    }
    return 0;
}

std::optional<int> letterKeyCode(const Keymap& keymap, int activeGroup, unsigned keycode) {
    const KeySymbol active = keymap.symbol(keycode, activeGroup);
    if (const int code = latinCode(active); code != 0) {
        return code;
    }
    if (active.letter || !latinGroup(keymap, activeGroup)) {
        return borrowedLetter(&keymap, activeGroup, keycode, active.letter);
    }
    return std::nullopt;
}

bool dependsOnKeymap(KeySymbol typed, unsigned keycode) {
    return latinCode(typed) == 0 && (typed.letter || usLetterAt(keycode) != 0);
}

std::optional<int> letterKeyCode(KeySymbol active, unsigned keycode) {
    if (const int code = latinCode(active); code != 0) {
        return code;
    }
    if (active.letter) {
        return borrowedLetter(nullptr, 0, keycode, true);
    }
    return std::nullopt;
}
