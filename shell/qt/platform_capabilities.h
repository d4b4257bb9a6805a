// What the running Qt platform lets a top-level window do: be translucent, be cut to a shape, be
// raised, repaint without waiting for the compositor, decided by the platform's family (Wayland
// through any of its variants). Qt's platforms for desktops do what a window asks of them or
// ignore it; others (offscreen, minimal, framebuffers) complain on stderr about every request
// they lack, so they are not asked.
#pragma once

#include <string_view>

class QWidget;

// The family of a Qt platform as QT_QPA_PLATFORM or Qt names it: the name without its options
// (after ':') or variant (after '-'). "wayland-egl" and "wayland:…" are of the family "wayland",
// "xcb:…" of "xcb"; a list of platforms to try ("wayland;xcb") is no family.
std::string_view platformFamily(std::string_view name);

// Whether the running platform applies a top-level window's opacity; where it does not, Qt only
// complains when asked to.
bool platformAppliesWindowOpacity();

// Whether the running platform cuts a top-level window to its mask.
bool platformAppliesWindowMasks();

// Whether a window's mask only limits its input, so that a shape must be painted instead
// (Wayland).
bool platformShapesOnlyInput();

// Whether a repaint may wait for the compositor to show the one before (Wayland), so that
// repainting at every geometry step would pace a run of steps by the compositor's frames.
bool platformPacesRepaints();

// Whether the program can move a shown top-level window; where it cannot (Wayland), the window
// stays where the compositor put it.
bool platformMovesShownWindows();

// Raises a top-level window where the platform can.
void raiseWindow(QWidget& window);
