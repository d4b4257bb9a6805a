// The letter-key rule on an xkbcommon keymap and state.
#include "shell/qt/xkb_letter_keys.h"

#include <QChar>
#include <utility>

KeySymbol keySymbolOf(xkb_keysym_t keysym) {
    // Keysyms without a character map to 0, which is never treated as a letter.
    const char32_t character = xkb_keysym_to_utf32(keysym);
    return {character, character != 0 && QChar::isLetter(character)};
}

XkbLetterKeys::XkbLetterKeys(XkbKeymap keymap, XkbState state)
    : keymap_(std::move(keymap)), state_(std::move(state)) {
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(keymap_.get());
    for (xkb_layout_index_t group = 0; group < groups; ++group) {
        // Each group gets a state with no modifiers and only that group locked, so
        // xkb_state_key_get_layout applies the key's own wrap, clamp or redirect rule to it.
        XkbState& groupState = groupStates_.emplace_back(xkb_state_new(keymap_.get()));
        // A failed xkb_state_new still leaves a null entry, so indices keep matching groups;
        // firstLevelSymbol reports an empty symbol for it.
        if (groupState != nullptr) {
            xkb_state_update_mask(groupState.get(), 0, 0, 0, 0, 0, group);
        }
    }
}

void XkbLetterKeys::setState(const KeyboardState& state) {
    // xkbcommon takes a negative group as its two's complement and wraps it as XKB does.
    xkb_state_update_mask(state_.get(), state.baseMods, state.latchedMods, state.lockedMods,
                          static_cast<xkb_layout_index_t>(state.baseGroup),
                          static_cast<xkb_layout_index_t>(state.latchedGroup),
                          static_cast<xkb_layout_index_t>(state.lockedGroup));
}

KeySymbol XkbLetterKeys::firstLevelSymbol(unsigned keycode, int group) const {
    const auto index = static_cast<std::size_t>(group);
    // A group outside the keymap's groups gives an empty symbol.
    if (index >= groupStates_.size() || groupStates_[index] == nullptr) {
        return {};
    }
    const xkb_layout_index_t keyGroup =
        xkb_state_key_get_layout(groupStates_[index].get(), keycode);
    const xkb_keysym_t* symbols = nullptr;
    if (keyGroup == XKB_LAYOUT_INVALID ||
        xkb_keymap_key_get_syms_by_level(keymap_.get(), keycode, keyGroup, 0, &symbols) != 1) {
        return {};
    }
    return keySymbolOf(symbols[0]);
}

std::optional<int> XkbLetterKeys::letterCode(unsigned keycode) const {
    const Keymap view{static_cast<int>(groupStates_.size()),
                      [this](unsigned place, int group) { return firstLevelSymbol(place, group); }};
    // The effective layout combines the base, latched and locked groups, already wrapped into the
    // keymap's range.
    const auto active =
        static_cast<int>(xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE));
    return letterKeyCode(view, active, keycode);
}
