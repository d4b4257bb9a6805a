// The X server's keymap, read through xkbcommon, as the letter-key rule sees it.
#include "shell/qt/x11_keymap.h"

#include <QChar>
#include <cstdint>
#include <memory>

#include <xkbcommon/xkbcommon-x11.h>

#include <xcb/xcb.h>

#include "shell/letter_keys.h"
#include "shell/qt/x11_display.h"

namespace {

KeySymbol symbolOf(xkb_keysym_t keysym) {
    const char32_t character = xkb_keysym_to_utf32(keysym);
    return {character, character != 0 && QChar::isLetter(character)};
}

template <typename T, void (*release)(T*)>
struct Unref {
    void operator()(T* object) const { release(object); }
};
using XkbContext = std::unique_ptr<xkb_context, Unref<xkb_context, xkb_context_unref>>;
using XkbKeymap = std::unique_ptr<xkb_keymap, Unref<xkb_keymap, xkb_keymap_unref>>;

// The X server's keymap as it is now (a layout may change at any time); null if it cannot be read.
XkbKeymap readX11Keymap(xcb_connection_t* connection, xkb_context* context) {
    static const bool ready = xkb_x11_setup_xkb_extension(
        connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
    const int32_t device = ready ? xkb_x11_get_core_keyboard_device_id(connection) : -1;
    if (device < 0 || context == nullptr) {
        return nullptr;
    }
    return XkbKeymap(
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

KeySymbol firstLevelSymbol(xkb_keymap* keymap, unsigned place, int group) {
    // A key with fewer groups wraps the group round them, as XKB does by default.
    const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(keymap, place);
    const xkb_keysym_t* symbols = nullptr;
    if (groups == 0 ||
        xkb_keymap_key_get_syms_by_level(
            keymap, place, static_cast<xkb_layout_index_t>(group) % groups, 0, &symbols) != 1) {
        return {};
    }
    return symbolOf(symbols[0]);
}

}  // namespace

std::optional<int> releasedLetterCode(unsigned keycode, unsigned keysym, unsigned state) {
    if (keycode == 0) {
        return std::nullopt;
    }
    const KeySymbol typed = symbolOf(keysym);
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || !dependsOnKeymap(typed, keycode)) {
        return letterKeyCode(typed, keycode);
    }
    const XkbContext context(xkb_context_new(static_cast<xkb_context_flags>(
        XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    const XkbKeymap keymap = readX11Keymap(connection, context.get());
    if (keymap == nullptr) {
        return letterKeyCode(typed, keycode);
    }
    const Keymap view{static_cast<int>(xkb_keymap_num_layouts(keymap.get())),
                      [&keymap](unsigned place, int group) {
                          return firstLevelSymbol(keymap.get(), place, group);
                      }};
    // An XKB-aware client's events carry the effective group in bits 13 and 14 of their state.
    const int group = static_cast<int>((state >> 13) & 3);
    return letterKeyCode(view, group < view.groupCount ? group : 0, keycode);
}
