// What the running Qt platform lets a top-level window do, by the platform's name.
#include "shell/qt/platform_capabilities.h"

#include <QGuiApplication>
#include <QWidget>
#include <initializer_list>

namespace {

bool platformIsOneOf(std::initializer_list<const char*> names) {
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

}  // namespace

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

bool platformMovesShownWindows() {
    return !platformIsOneOf({"wayland"});
}

void raiseWindow(QWidget& window) {
    if (platformIsDesktop()) {
        window.raise();
    }
}
