// The program's window icon, embedded as raw 8-bit RGBA pixels: a picture Qt takes without
// decoding, so no image format plugin is loaded for it.
#pragma once

#include <QIcon>

// The icon at kWindowIconResource; a null icon where the binary embeds none (most test binaries).
QIcon embeddedWindowIcon();

// The resource's pixels, kWindowIconSize on each side, rows from the top.
inline constexpr const char* kWindowIconResource = ":/icons/ulvreth-2048.rgba";
inline constexpr int kWindowIconSize = 64;
