// Which of Qt's platforms the program runs on, settled before Qt starts: X11 where an X server
// answers (XWayland on a Wayland session), else Wayland itself; without a reachable display the
// program does not start.
#pragma once

// Chooses Qt's platform unless the user chose one (QT_QPA_PLATFORM, kept as given, options and
// all): xcb when an X server answers, else wayland when a Wayland compositor does. Returns false,
// after one line on stderr naming the displays looked for, when neither can be used, or when the
// user chose X11 and no X server answers.
bool preparePlatform();
