// The X server's keymap, read through xkbcommon, as the letter-key rule sees it: read at the
// first key that needs it and kept until the X server reports a new keyboard or mapping.
#include "shell/qt/x11_keymap.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QChar>
#include <QCoreApplication>
#include <cstdarg>
#include <cstdint>
#include <memory>

#include <xkbcommon/xkbcommon-x11.h>

#include <xcb/xcb.h>
// The XKB header names a member `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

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

// The X server's keymap as it is now; null if it cannot be read.
XkbKeymap readX11Keymap(xcb_connection_t* connection, xkb_context* context) {
    const bool ready = xkb_x11_setup_xkb_extension(
        connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
    const int32_t device = ready ? xkb_x11_get_core_keyboard_device_id(connection) : -1;
    if (device < 0 || context == nullptr) {
        return nullptr;
    }
    return XkbKeymap(
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// The keymap of the application's connection, kept between keys. It watches the connection's
// XKB events through Qt's native event filter and reads the keymap again at the next key after a
// new keyboard (setxkbmap, a device swapped) or a changed mapping.
class KeptKeymap : public QAbstractNativeEventFilter {
public:
    // Null if it cannot be read; then the next key tries again only after the X server has
    // reported a change, so a keymap that never reads costs nothing per key.
    xkb_keymap* current(xcb_connection_t* connection) {
        if (connection != connection_ || QCoreApplication::instance() != application_) {
            watch(connection);
        }
        if (stale_) {
            stale_ = false;
            keymap_ = readX11Keymap(connection, context_.get());
        }
        return keymap_.get();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (xkbEvent_ == 0 || type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // XKB events share one event code; the second byte tells which they are.
        if ((event->response_type & 0x7f) == xkbEvent_ &&
            (event->pad0 == XCB_XKB_NEW_KEYBOARD_NOTIFY || event->pad0 == XCB_XKB_MAP_NOTIFY)) {
            stale_ = true;
        }
        return false;
    }

private:
    void watch(xcb_connection_t* connection) {
        connection_ = connection;
        application_ = QCoreApplication::instance();
        application_->installNativeEventFilter(this);
        context_.reset(xkb_context_new(static_cast<xkb_context_flags>(
            XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
        if (context_ != nullptr) {
            // A keymap that cannot be read falls back to the rule without it, silently.
            xkb_context_set_log_fn(context_.get(),
                                   [](xkb_context*, xkb_log_level, const char*, va_list) {});
        }
        keymap_.reset();
        stale_ = true;
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
        xkbEvent_ = xkb != nullptr && xkb->present ? xkb->first_event : 0;
        // Qt selects these events for its own keymap too; asking again changes nothing for it.
        const uint16_t events =
            XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        const uint16_t parts = 0xff;
        xcb_discard_reply(connection,
                          xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0,
                                                events, parts, parts, nullptr)
                              .sequence);
    }

    xcb_connection_t* connection_ = nullptr;
    QCoreApplication* application_ = nullptr;
    XkbContext context_;
    XkbKeymap keymap_;
    uint8_t xkbEvent_ = 0;
    bool stale_ = true;
};

// Never destroyed: the application's filter list may still point at it while the process ends.
KeptKeymap& keptKeymap() {
    static KeptKeymap* const kept = new KeptKeymap;
    return *kept;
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
    xkb_keymap* const keymap = keptKeymap().current(connection);
    if (keymap == nullptr) {
        return letterKeyCode(typed, keycode);
    }
    const Keymap view{
        static_cast<int>(xkb_keymap_num_layouts(keymap)),
        [keymap](unsigned place, int group) { return firstLevelSymbol(keymap, place, group); }};
    // An XKB-aware client's events carry the effective group in bits 13 and 14 of their state.
    const int group = static_cast<int>((state >> 13) & 3);
    return letterKeyCode(view, group < view.groupCount ? group : 0, keycode);
}
