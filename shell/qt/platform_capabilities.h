// What the running Qt platform lets a top-level window do: be translucent, be cut to a shape, be
// raised, repaint without waiting for the compositor. Qt's platforms for desktops do what a window
// asks of them or ignore it; others (offscreen, minimal, framebuffers) complain on stderr about
// every request they lack, so they are not asked.
#pragma once

class QWidget;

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
