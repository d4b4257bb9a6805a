// What the program settles with the platform before and right after Qt starts: running through
// X11 (XWayland on a Wayland session), refusing to start without a reachable display, and X's
// detectable auto-repeat so that a held key gives exactly one release.
#pragma once

// Chooses Qt's xcb platform unless the user chose one. Returns false, after one line on stderr
// saying how to run the program, when that platform is xcb and no X server answers.
bool preparePlatform();

// Asks the X server to report held keys without synthetic releases; does nothing off X11.
void enableDetectableAutoRepeat();
