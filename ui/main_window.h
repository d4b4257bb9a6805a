// The main window: its form, its controls' identities and its creation handler, which places the
// window, starts the fade-in, rounds it, colours the backdrop and lays out the 25 tiles.
#pragma once

#include <string>

#include "shell/toolkit.h"

inline constexpr TileRef mainWindow{1, 0};
// The hidden template of the tiles, on top of the stacking order.
inline constexpr TileRef 标签1{1, 1};
// The backdrop, covering the whole window.
inline constexpr TileRef 标签2{1, 2};

inline constexpr int tileGap = 10;
inline constexpr ColourValue kBackdropColour = colourValue(194, 184, 169);

// The form as stored: its settings, its two labels and the handlers bound to their events.
const WindowForm& mainWindowForm();

// Bound to the window's created event.
void setUpMainWindow();
// The window's description for assistive technology: every tile with its row and column.
std::string describeMainWindow();
// Centred horizontally, a quarter of the free height from the top.
void placeOnScreen(TileRef window);
