// The process's DPI awareness and the DPI of screens and windows, through the functions of newer
// Windows where they exist (looked up at run time) and the screen's logical pixels otherwise.
#pragma once

#include <windows.h>

// Declares the process aware of each monitor's own DPI, as its manifest does; a process whose
// awareness is already set keeps it.
void becomeDpiAware();
// The primary monitor's DPI now.
int primaryScreenDpi();
// The DPI of the monitor that shows the window; the primary screen's where the system cannot
// tell.
int windowDpi(HWND window);
