// The X server's keymap and keyboard state, read through xkbcommon, as the letter-key rule sees
// them: the keymap read at the first key that needs it and kept until the X server reports a new
// keyboard or mapping, the state followed through the server's state events.
#include "shell/qt/x11_keymap.h"

#include <QByteArray>
#include <QCoreApplication>
#include <cstdarg>

#include <xkbcommon/xkbcommon-x11.h>

#include "shell/qt/x11_display.h"
#include "shell/qt/xcb_xkb.h"

namespace {

// XKB's events share one event code and begin alike; xkbType tells which they are.
union XkbEvent {
    xcb_xkb_new_keyboard_notify_event_t newKeyboard;
    xcb_xkb_map_notify_event_t map;
    xcb_xkb_state_notify_event_t state;
};

// The top bit of an event's type marks one sent by another client.
constexpr std::uint8_t kSentEventBit = 0x80;

}  // namespace

X11Keymap::X11Keymap() {
    xcb_connection_t* connection = x11Connection();
    const xcb_query_extension_reply_t* xkb =
        connection != nullptr ? xcb_get_extension_data(connection, &xcb_xkb_id) : nullptr;
    if (xkb == nullptr || !xkb->present) {
        return;
    }
    connection_ = connection;
    xkbEvent_ = xkb->first_event;
    // Qt selects XKB's new-keyboard, map and state events on this connection for its own keymap
    // (the keymap's parts and the state's modifiers and groups): the filter sees them as Qt does.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

std::optional<int> X11Keymap::releasedLetterCode(unsigned keycode, unsigned keysym) {
    if (keycode == 0) {
        return std::nullopt;
    }
    const KeySymbol typed = keySymbolOf(keysym);
    if (connection_ == nullptr || !dependsOnKeymap(typed, keycode)) {
        return letterKeyCode(typed, keycode);
    }
    if (stale_) {
        stale_ = false;
        read();
    }
    return keys_ ? keys_->letterCode(keycode) : letterKeyCode(typed, keycode);
}

bool X11Keymap::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (connection_ == nullptr || type != "xcb_generic_event_t") {
        return false;
    }
    const auto& event = *static_cast<const XkbEvent*>(message);
    if ((event.state.response_type & ~kSentEventBit) != xkbEvent_) {
        return false;
    }
    switch (event.state.xkbType) {
        case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        case XCB_XKB_MAP_NOTIFY:
            stale_ = true;
            break;
        case XCB_XKB_STATE_NOTIFY:
            if (keys_ && event.state.deviceID == device_) {
                keys_->setState({event.state.baseMods, event.state.latchedMods,
                                 event.state.lockedMods, event.state.baseGroup,
                                 event.state.latchedGroup, event.state.lockedGroup});
            }
            break;
        default:
            break;
    }
    return false;
}

void X11Keymap::read() {
    keys_.reset();
    if (context_ == nullptr) {
        context_.reset(xkb_context_new(static_cast<xkb_context_flags>(
            XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
        if (context_ == nullptr) {
            return;
        }
        // A keymap that cannot be read falls back to the rule without it, silently.
        xkb_context_set_log_fn(context_.get(),
                               [](xkb_context*, xkb_log_level, const char*, va_list) {});
    }
    const bool ready = xkb_x11_setup_xkb_extension(
        connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
    device_ = ready ? xkb_x11_get_core_keyboard_device_id(connection_) : -1;
    if (device_ < 0) {
        return;
    }
    XkbKeymap keymap(xkb_x11_keymap_new_from_device(context_.get(), connection_, device_,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (keymap == nullptr) {
        return;
    }
    XkbState state(xkb_x11_state_new_from_device(keymap.get(), connection_, device_));
    if (state != nullptr) {
        keys_.emplace(std::move(keymap), std::move(state));
    }
}
