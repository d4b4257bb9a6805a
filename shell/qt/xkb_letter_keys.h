// The letter-key rule of shell/letter_keys.h on an xkbcommon keymap and the keyboard's state on
// it: the active group is the state's, and a key with fewer groups than the keymap finds its
// group by its own rule (wrap, clamp or redirect), as xkbcommon applies it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <xkbcommon/xkbcommon.h>

#include "shell/letter_keys.h"

template <typename T, void (*release)(T*)>
struct XkbUnref {
    void operator()(T* object) const { release(object); }
};
using XkbContext = std::unique_ptr<xkb_context, XkbUnref<xkb_context, xkb_context_unref>>;
using XkbKeymap = std::unique_ptr<xkb_keymap, XkbUnref<xkb_keymap, xkb_keymap_unref>>;
using XkbState = std::unique_ptr<xkb_state, XkbUnref<xkb_state, xkb_state_unref>>;

// A keysym as the letter-key rule sees it: the character it types and whether that is a letter.
KeySymbol keySymbolOf(xkb_keysym_t keysym);

// The keyboard's modifiers and groups in parts, as XKB reports them (xkb_state_update_mask's
// arguments). A group may lie outside the keymap's groups, or below 0 for a latched one.
struct KeyboardState {
    std::uint32_t baseMods = 0;
    std::uint32_t latchedMods = 0;
    std::uint32_t lockedMods = 0;
    std::int32_t baseGroup = 0;
    std::int32_t latchedGroup = 0;
    std::int32_t lockedGroup = 0;
};

class XkbLetterKeys {
public:
    // The keymap with the keyboard's state on it.
    XkbLetterKeys(XkbKeymap keymap, XkbState state);

    void setState(const KeyboardState& state);

    // The code a key gives by the letter-key rule, or nullopt for a key that is not a letter key.
    std::optional<int> letterCode(unsigned keycode) const;

private:
    KeySymbol firstLevelSymbol(unsigned keycode, int group) const;

    XkbKeymap keymap_;
    XkbState state_;
    // For each of the keymap's groups, a state with that group active: it gives a key's group by
    // the key's own rule whichever group is asked.
    std::vector<XkbState> groupStates_;
};
