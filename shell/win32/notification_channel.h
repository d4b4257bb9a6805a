// Where the window's announcements go: a screen reader's channel for messages to speak as they
// come, which may have no one listening. ScreenReaderChannel is the real one; tests give their
// own.
#pragma once

#include <windows.h>

#include <string>

class NotificationChannel {
public:
    virtual ~NotificationChannel() = default;
    // Whether a screen reader or the like listens now.
    virtual bool listening() = 0;
    // Hands the message about the window to whoever listens; false where it cannot be given.
    virtual bool notify(HWND window, const std::wstring& message) = 0;
};
