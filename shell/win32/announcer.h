// A window's announcements, as the Qt toolkit makes them: a message is given to the screen reader
// at once where the window has shown and someone listens. One given before the window shows
// waits until the window first takes the focus; one given while no one listens waits until
// someone does. Either way only the last message waiting is given. Runs on the window's thread.
#pragma once

#include <windows.h>

#include <string>

#include "shell/win32/notification_channel.h"

class Announcer {
public:
    explicit Announcer(NotificationChannel& channel) : channel_(channel) {}

    // Whether a screen reader or the like listens now.
    bool listens() { return channel_.listening(); }
    void say(HWND window, const std::wstring& message);
    // The window took the focus (WM_ACTIVATE, other than WA_INACTIVE).
    void windowActivated(HWND window);
    // Someone may have started listening (WM_SETTINGCHANGE for SPI_SETSCREENREADER).
    void listeningMayHaveChanged();

private:
    void giveIfHeard();

    NotificationChannel& channel_;
    HWND window_ = nullptr;
    std::wstring message_;
    // Whether the last message is yet to be given.
    bool pending_ = false;
    // Whether it waits for the window to take the focus for the first time.
    bool awaitingFocus_ = false;
};
