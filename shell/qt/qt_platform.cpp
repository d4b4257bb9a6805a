// Platform set-up for the Qt toolkit.
#include "shell/qt/qt_platform.h"

#include <QtGui/qguiapplication_platform.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QChar>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>

#include <xkbcommon/xkbcommon-x11.h>

#include <xcb/xcb.h>
// The XKB header names a member `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "shell/letter_keys.h"

namespace {

// The offscreen platform offers the X11 interface without a connection.
xcb_connection_t* x11Connection() {
    // A platform without the X11 interface gives null, and every caller here takes a null
    // connection to mean it is not on X11 and skips its X requests.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Where Qt keeps its platform plugins, and any further folders the user gave it.
bool waylandPluginInstalled() {
    // QT_PLUGIN_PATH is split on ':' with empty parts dropped, so a trailing or doubled ':' adds
    // no folder; the first folder holding the plugin ends the search.
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    if (const char* extra = std::getenv("QT_PLUGIN_PATH")) {
        folders += QString::fromLocal8Bit(extra).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    }
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + QStringLiteral("/platforms/libqwayland-generic.so"))) {
            return true;
        }
    }
    return false;
}

bool xDisplayReachable() {
    // With a null display name xcb reads DISPLAY; xcb_connect returns a connection object even
    // when it fails, so the error is read from it and it is disconnected either way.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

// Where a Wayland client looks for its compositor: a socket handed over in WAYLAND_SOCKET, else
// WAYLAND_DISPLAY (wayland-0 when unset), relative to XDG_RUNTIME_DIR unless absolute.
struct WaylandDisplay {
    bool reachable = false;
    std::string description;
};

WaylandDisplay findWaylandDisplay() {
    // A socket handed over this way is counted as reachable without any probe.
    if (const char* handed = std::getenv("WAYLAND_SOCKET"); handed != nullptr && *handed != '\0') {
        return {true, "WAYLAND_SOCKET"};
    }
    const char* set = std::getenv("WAYLAND_DISPLAY");
    // An empty WAYLAND_DISPLAY falls back to wayland-0 as an unset one does, but only an unset one
    // adds the note to the description.
    const std::string name = set != nullptr && *set != '\0' ? set : "wayland-0";
    const std::string shown = "the Wayland display \"" + name + "\"" +
                              (set == nullptr ? " (WAYLAND_DISPLAY is not set)" : "");
    std::string path = name;
    // The name is never empty here, so front() is valid; an absolute name is used as the path
    // unchanged.
    if (name.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') {
            return {false, "the Wayland display \"" + name + "\" (XDG_RUNTIME_DIR is not set)"};
        }
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL: with Linux's 108 bytes a path of up to
    // 107 characters fits, and a longer one is reported unreachable.
    if (path.size() >= sizeof(address.sun_path)) {
        return {false, shown};
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The socket is only connected to and closed, with nothing sent over it; a successful connect
    // is what counts as a compositor answering.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool reachable =
        fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return {reachable, shown};
}

// Qt's platforms for desktops do what a window asks of them or ignore it; others (offscreen,
// minimal, framebuffers) complain on stderr about every request they lack.
bool platformIsOneOf(std::initializer_list<const char*> names) {
    // Names are compared whole, not by family: "wayland-egl" would match none of the names below.
    const QString platform = QGuiApplication::platformName();
    for (const char* name : names) {
        if (platform == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

bool platformIsDesktop() {
    return platformIsOneOf({"xcb", "wayland", "windows", "cocoa"});
}

std::string xDisplayDescription() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? "the X display \"" + std::string(display) + "\""
                              : std::string("the X display (DISPLAY is not set)");
}

}  // namespace

bool preparePlatform() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const bool userChose = chosen != nullptr && *chosen != '\0';
    // Only the first three characters are compared, so "xcb:…" counts as choosing X11 and goes on
    // to the probe below.
    if (userChose && std::strncmp(chosen, "xcb", 3) != 0) {
        return true;
    }
    // Placement, always-on-top, opacity and the window's shape all work on X11, which Wayland
    // sessions mostly offer through XWayland; Wayland itself is the fallback.
    if (xDisplayReachable()) {
        // Qt reads this variable when the application is constructed, so it must be set before
        // then to take effect.
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    }
    const std::string x = xDisplayDescription();
    // A user who asked for X11 gets no Wayland fallback.
    if (userChose) {
        std::fprintf(stderr, "ulvreth-2048: cannot open %s; run it in a graphical session\n",
                     x.c_str());
        return false;
    }
    const WaylandDisplay wayland = findWaylandDisplay();
    // Both are needed; a compositor that answers while the plugin is missing gets its own message
    // below.
    if (wayland.reachable && waylandPluginInstalled()) {
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return true;
    }
    if (wayland.reachable) {
        std::fprintf(stderr,
                     "ulvreth-2048: cannot open %s, and %s needs Qt's Wayland platform plugin "
                     "(Debian package qt6-wayland)\n",
                     x.c_str(), wayland.description.c_str());
    } else {
        std::fprintf(stderr,
                     "ulvreth-2048: cannot open %s nor %s; run it in a graphical session (or "
                     "under Xvfb, e.g. xvfb-run ulvreth-2048)\n",
                     x.c_str(), wayland.description.c_str());
    }
    return false;
}

bool platformAppliesWindowOpacity() {
    return platformIsOneOf({"xcb", "windows", "cocoa"});
}

bool platformAppliesWindowMasks() {
    return platformIsDesktop();
}

bool platformShapesOnlyInput() {
    return platformIsOneOf({"wayland"});
}

void raiseWindow(QWidget& window) {
    if (platformIsDesktop()) {
        window.raise();
    }
}

void flushDisplay() {
    if (xcb_connection_t* connection = x11Connection()) {
        xcb_flush(connection);
    }
}

// Polls the X server until both size and screen position match, or the deadline passes; the window
// id is the native X window id.
bool waitForWindowGeometry(unsigned long window, int left, int top, int width, int height,
                           int timeoutMs) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return true;
    }
    // The deadline is taken before the first poll, so a timeout of 0 still polls exactly once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto id = static_cast<xcb_window_t>(window);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
        xcb_translate_coordinates_reply_t* place = nullptr;
        if (geometry != nullptr) {
            // Translating the window's origin to the root gives its place on the screen; the
            // geometry's own x and y are relative to its parent, which differs once a window
            // manager reparents it.
            place = xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0),
                nullptr);
        }
        // A failed request leaves a null reply and counts as not reached, so the loop polls again
        // until the deadline.
        const bool reached = geometry != nullptr && place != nullptr && geometry->width == width &&
                             geometry->height == height && place->dst_x == left &&
                             place->dst_y == top;
        // Replies are malloc'd and owned by the caller; freeing a null reply does nothing.
        std::free(place);
        std::free(geometry);
        if (reached) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // With a 50 ms timeout this allows at most about 250 polls, fewer in practice since each
        // poll costs two round trips to the server.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void enableDetectableAutoRepeat() {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
    // XKB must be negotiated before any other XKB request; the reply's outcome is not checked, so
    // it is discarded.
    xcb_discard_reply(
        connection,
        xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION).sequence);
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // With the flag as both mask and value, only detectable auto-repeat is switched on and the
    // other per-client flags keep their values.
    xcb_discard_reply(connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                                           flag, flag, 0, 0, 0)
                                      .sequence);
    // Sent now rather than with whatever request comes next.
    xcb_flush(connection);
}

namespace {

KeySymbol symbolOf(xkb_keysym_t keysym) {
    // A keysym with no Unicode character gives 0, which counts as no letter.
    const char32_t character = xkb_keysym_to_utf32(keysym);
    return {character, character != 0 && QChar::isLetter(character)};
}

// Lets unique_ptr release libxkbcommon objects through their own unref functions.
template <typename T, void (*release)(T*)>
struct Unref {
    void operator()(T* object) const { release(object); }
};
using XkbContext = std::unique_ptr<xkb_context, Unref<xkb_context, xkb_context_unref>>;
using XkbKeymap = std::unique_ptr<xkb_keymap, Unref<xkb_keymap, xkb_keymap_unref>>;

// The X server's keymap as it is now (a layout may change at any time); null if it cannot be read.
XkbKeymap readX11Keymap(xcb_connection_t* connection, xkb_context* context) {
    // Static, so the extension is set up once per process with the first connection passed in; if
    // that fails, every later call returns null.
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

// Level 0 is the key's unshifted symbol; a level with other than exactly one keysym gives an empty
// symbol.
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
    // A zero keycode means the event carries no native keycode.
    if (keycode == 0) {
        return std::nullopt;
    }
    const KeySymbol typed = symbolOf(keysym);
    xcb_connection_t* connection = x11Connection();
    // Off X11, or when the keymap cannot change the answer, the keysym and keycode alone decide,
    // and no keymap is read.
    if (connection == nullptr || !dependsOnKeymap(typed, keycode)) {
        return letterKeyCode(typed, keycode);
    }
    // A fresh context and keymap on each call, so a layout switched since the last key is seen;
    // the flags keep the context away from include paths and environment names, and both are
    // released on return.
    const XkbContext context(xkb_context_new(static_cast<xkb_context_flags>(
        XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    const XkbKeymap keymap = readX11Keymap(connection, context.get());
    if (keymap == nullptr) {
        return letterKeyCode(typed, keycode);
    }
    // The lambda holds the keymap by reference, so the view is good only for the rest of this
    // call.
    const Keymap view{static_cast<int>(xkb_keymap_num_layouts(keymap.get())),
                      [&keymap](unsigned place, int group) {
                          return firstLevelSymbol(keymap.get(), place, group);
                      }};
    // An XKB-aware client's events carry the effective group in bits 13 and 14 of their state.
    const int group = static_cast<int>((state >> 13) & 3);
    return letterKeyCode(view, group < view.groupCount ? group : 0, keycode);
}
