// Requests to the X server on Qt's connection.
#include "shell/qt/x11_display.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <xcb/xcb.h>
// The XKB header names a member `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

void flushDisplay() {
    if (xcb_connection_t* connection = x11Connection()) {
        xcb_flush(connection);
    }
}

bool waitForWindowGeometry(unsigned long window, int left, int top, int width, int height,
                           int timeoutMs) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto id = static_cast<xcb_window_t>(window);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        xcb_translate_coordinates_reply_t* place = nullptr;
        if (geometry != nullptr) {
            place = xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0),
                nullptr);
        }
        const bool reached = geometry != nullptr && place != nullptr && geometry->width == width &&
                             geometry->height == height && place->dst_x == left &&
                             place->dst_y == top;
        std::free(place);
        std::free(geometry);
        if (reached) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void enableDetectableAutoRepeat() {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
    xcb_discard_reply(
        connection,
        xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION).sequence);
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_discard_reply(connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                                           flag, flag, 0, 0, 0)
                                      .sequence);
    xcb_flush(connection);
}
