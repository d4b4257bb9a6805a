// What the running Qt platform lets a top-level window do, by the platform's family.
#include "shell/qt/platform_capabilities.h"

#include <QGuiApplication>
#include <QWidget>
#include <initializer_list>
#include <string>

namespace {

// The name is read at the first call, so a QGuiApplication must exist by then; each call compares
// only the family, so "wayland-egl" matches "wayland".
bool platformIsOneOf(std::initializer_list<std::string_view> families) {
    // The name stays for the program's life.
    static const std::string platform = QGuiApplication::platformName().toStdString();
    const std::string_view family = platformFamily(platform);
    for (const std::string_view name : families) {
        if (family == name) {
            return true;
        }
    }
    return false;
}

bool platformIsDesktop() {
    return platformIsOneOf({"xcb", "wayland", "windows", "cocoa"});
}

}  // namespace

// Of the desktop families, Wayland alone is left out here.
bool platformAppliesWindowOpacity() {
    return platformIsOneOf({"xcb", "windows", "cocoa"});
}

bool platformAppliesWindowMasks() {
    return platformIsDesktop();
}

bool platformShapesOnlyInput() {
    return platformIsOneOf({"wayland"});
}

bool platformPacesRepaints() {
    return platformIsOneOf({"wayland"});
}

// Every family but Wayland counts, the offscreen and framebuffer platforms included.
bool platformMovesShownWindows() {
    return !platformIsOneOf({"wayland"});
}

// With neither ':' nor '-' present, find_first_of gives npos and substr keeps the whole name;
// "xcb:display=:1" gives "xcb".
std::string_view platformFamily(std::string_view name) {
    return name.substr(0, name.find_first_of(":-"));
}

void raiseWindow(QWidget& window) {
    if (platformIsDesktop()) {
        window.raise();
    }
}
