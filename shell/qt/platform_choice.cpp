// The choice of Qt's platform, by probing the X server and the Wayland socket.
#include "shell/qt/platform_choice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

#include "shell/qt/platform_capabilities.h"

namespace {

// Where Qt keeps its platform plugins, and any further folders the user gave it.
bool waylandPluginInstalled() {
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
    if (const char* handed = std::getenv("WAYLAND_SOCKET"); handed != nullptr && *handed != '\0') {
        return {true, "WAYLAND_SOCKET"};
    }
    const char* set = std::getenv("WAYLAND_DISPLAY");
    const std::string name = set != nullptr && *set != '\0' ? set : "wayland-0";
    const std::string shown = "the Wayland display \"" + name + "\"" +
                              (set == nullptr ? " (WAYLAND_DISPLAY is not set)" : "");
    std::string path = name;
    if (name.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') {
            return {false, "the Wayland display \"" + name + "\" (XDG_RUNTIME_DIR is not set)"};
        }
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return {false, shown};
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool reachable =
        fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        close(fd);
    }
    return {reachable, shown};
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
    // The user's choice is kept whole, options included; only X11's is checked first.
    if (userChose && platformFamily(chosen) != "xcb") {
        return true;
    }
    // Placement, always-on-top, opacity and the window's shape all work on X11, which Wayland
    // sessions mostly offer through XWayland; Wayland itself is the fallback.
    if (xDisplayReachable()) {
        if (!userChose) {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        }
        return true;
    }
    const std::string x = xDisplayDescription();
    if (userChose) {
        std::fprintf(stderr, "ulvreth-2048: cannot open %s; run it in a graphical session\n",
                     x.c_str());
        return false;
    }
    const WaylandDisplay wayland = findWaylandDisplay();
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
