// Requests to the X server on Qt's connection.
#include "shell/qt/x11_display.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "shell/qt/xcb_xkb.h"

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

void flushDisplay() {
    if (xcb_connection_t* connection = x11Connection()) {
        xcb_flush(connection);
    }
}

namespace {

// The geometry of a top-level widget in the X server's pixels. Qt scales a window's geometry by
// its screen's factor about the screen's top-left corner, which is the same in both units; the
// X11 platform adds no ratio of its own.
QRect deviceGeometry(const QWidget& window) {
    // Qt scales the window's logical geometry about the screen's top-left corner; this maps it
    // back to device pixels.
    const QScreen* screen = window.screen();
    const qreal factor = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const QRect logical = window.geometry();
    // Example: a screen at (1920, 0) with factor 2, and a window at (2020, 100) sized 400 × 300,
    // give (2120, 200) sized 800 × 600.
    return {(logical.topLeft() - origin) * factor + origin, logical.size() * factor};
}

}  // namespace

bool waitForWindowGeometry(const QWidget& window, int timeoutMs) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return true;
    }
    // The target is taken once, so a geometry Qt sets during the wait is not followed.
    const QRect target = deviceGeometry(window);
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Each reply is a blocking round trip to the server. A null reply, for example after an
        // error on the window, counts as not reached and the loop polls again.
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        xcb_translate_coordinates_reply_t* place = nullptr;
        if (geometry != nullptr) {
            // get_geometry's x and y are relative to the parent, which can be a window manager's
            // frame, so the window's own origin is translated to root coordinates instead.
            place = xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0),
                nullptr);
        }
        // The window's inner top-left corner and size are compared with the target; the frame is
        // not part of the comparison.
        const bool reached =
            geometry != nullptr && place != nullptr &&
            QRect(place->dst_x, place->dst_y, geometry->width, geometry->height) == target;
        // xcb allocates replies with malloc. free(nullptr) does nothing, so both are freed on
        // every path.
        std::free(place);
        std::free(geometry);
        if (reached) {
            return true;
        }
        // The deadline is checked only after a query, so even a timeout of 0 makes one comparison
        // before returning false.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

namespace {

// With only_if_exists set to 0 the server creates the atom if needed. A failed request gives
// XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

void withdrawSyncRequest(const QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t syncRequest = internAtom(connection, "_NET_WM_SYNC_REQUEST");
    // Reads at most 32 atoms of WM_PROTOCOLS. An absent property gives an empty value, so nothing
    // is rewritten.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, protocols, XCB_ATOM_ATOM, 0, 32), nullptr);
    if (reply == nullptr) {
        return;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes, so it is divided by the atom size: 12 bytes are 3 atoms.
    const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
    std::vector<xcb_atom_t> kept;
    std::copy_if(atoms, atoms + count, std::back_inserter(kept),
                 [syncRequest](xcb_atom_t atom) { return atom != syncRequest; });
    // The property is replaced only when the sync atom was actually removed. The change stays
    // queued in xcb until the next flush.
    if (static_cast<int>(kept.size()) != count) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(kept.size()), kept.data());
    }
    std::free(reply);
}

void enableDetectableAutoRepeat() {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
    // XKB requires UseExtension on the connection before any other XKB request, and xcb sends
    // requests in order. Its reply is not needed, so xcb drops it on arrival.
    xcb_discard_reply(
        connection,
        xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION).sequence);
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // A change mask and value both equal to the flag set that one flag and leave the client's
    // other per-client flags untouched.
    xcb_discard_reply(connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                                           flag, flag, 0, 0, 0)
                                      .sequence);
    // Sends both requests now rather than leaving them queued until Qt's next flush.
    xcb_flush(connection);
}
