// The family of a Qt platform name, by which the program decides what the platform lets a window
// do and whether the user's QT_QPA_PLATFORM asks for X11: options and variants belong to their
// family, and lists or other names are no family of it.
#include <gtest/gtest.h>

#include <string_view>

#include "shell/qt/platform_capabilities.h"

namespace {

struct Named {
    std::string_view name;
    std::string_view family;
};

TEST(PlatformFamily, IsTheNameWithoutOptionsOrVariant) {
    const Named names[] = {
        {"xcb", "xcb"},
        {"xcb:nograb", "xcb"},
        {"wayland", "wayland"},
        {"wayland-egl", "wayland"},
        {"wayland-brcm", "wayland"},
        {"wayland-xcomposite-egl", "wayland"},
        {"wayland:nodecorations", "wayland"},
        {"wayland-egl:option", "wayland"},
        {"offscreen:configfile=/tmp/screens.json", "offscreen"},
        // A list to try in turn belongs to no one family.
        {"wayland;xcb", "wayland;xcb"},
        {"xcbx", "xcbx"},
        {"", ""},
    };
    for (const Named& named : names) {
        EXPECT_EQ(platformFamily(named.name), named.family) << named.name;
    }
}

}  // namespace
