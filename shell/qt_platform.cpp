// Platform set-up for the Qt toolkit.
#include "shell/qt_platform.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
// The XKB header names a member `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

bool preparePlatform() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen != nullptr && *chosen != '\0') {
        if (std::strncmp(chosen, "xcb", 3) != 0) {
            return true;
        }
    } else {
        // Placement, always-on-top and the window's shape need X11; Wayland sessions offer it
        // through XWayland.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!reachable) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "ulvreth-2048: cannot open the X display%s%s%s; run it in a graphical session "
                     "(or under Xvfb, e.g. xvfb-run ulvreth-2048)\n",
                     display != nullptr ? " \"" : " (DISPLAY is not set",
                     display != nullptr ? display : "", display != nullptr ? "\"" : ")");
    }
    return reachable;
}

void enableDetectableAutoRepeat() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform offers the interface without a connection.
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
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
