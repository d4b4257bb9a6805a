// The letter keys' codes on the keyboard layouts of the display: a released key's code by the
// letter-key rule of shell/letter_keys.h, read from the X server's keymap and keyboard state on
// X11 and from the keysym and the key's place elsewhere.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <optional>

#include "shell/qt/xkb_letter_keys.h"

struct xcb_connection_t;

// Made by the toolkit once its application runs, and destroyed with the toolkit: it watches the
// application's X connection through a native event filter, which leaves the application with it.
class X11Keymap : public QAbstractNativeEventFilter {
public:
    X11Keymap();

    // The code a released key gives by the letter-key rule, from the event's native keycode and
    // keysym. nullopt for a key that is not a letter key and for an event that carries no keycode:
    // Qt's key then stands.
    std::optional<int> releasedLetterCode(unsigned keycode, unsigned keysym);

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    void read();

    // Null off X11 and where the X server has no XKB: then the letter-key rule goes without the
    // keymap.
    xcb_connection_t* connection_ = nullptr;
    std::uint8_t xkbEvent_ = 0;
    XkbContext context_;
    // Empty until read, and where it cannot be read; read again at the next key that needs it
    // after the X server reports a new keyboard or mapping, so a keymap that never reads costs
    // nothing per key.
    std::optional<XkbLetterKeys> keys_;
    std::int32_t device_ = -1;
    bool stale_ = true;
};
