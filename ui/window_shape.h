// The window's rounded shape.
#pragma once

#include "shell/toolkit.h"

// Cuts the window to a rounded rectangle one pixel beyond its right and bottom edges, with a
// corner ellipse `corner` pixels wide and high. Made once; later size changes keep it.
void roundWindowCorners(NativeHandle handle, int corner);
