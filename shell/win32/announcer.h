// A window's announcements, as the Qt toolkit makes them: a message is given to the screen reader
// at once where the window has shown and someone listens. One given before the window shows
// waits until the window first takes the focus; one given while no one listens waits until
// someone does. Either way only the last message waiting is given. Where the window has a present
// narration, a screen reader that starts hearing it (at its first focus, or as it starts
// listening) is told that narration, asked at that moment, in place of any message waiting. Runs
// on the window's thread.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "shell/win32/notification_channel.h"

class Announcer {
public:
    explicit Announcer(NotificationChannel& channel) : channel_(channel) {}

    // Whether a screen reader or the like listens now.
    bool listens() { return channel_.listening(); }
    void say(HWND window, const std::wstring& message);
    // Gives the window's present narration, told from then on to a screen reader that starts
    // hearing the window.
    void narratePresentWith(HWND window, std::function<std::wstring()> present);
    // The window took the focus (WM_ACTIVATE, other than WA_INACTIVE).
    void windowActivated(HWND window);
    // Someone may have started listening (WM_SETTINGCHANGE for SPI_SETSCREENREADER).
    void listeningMayHaveChanged();

private:
    void giveIfHeard();
    void follow(HWND window);

    NotificationChannel& channel_;
    HWND window_ = nullptr;
    std::wstring message_;
    // Whether the last message is yet to be given.
    bool pending_ = false;
    // Whether it waits for the window to take the focus for the first time.
    bool awaitingFocus_ = false;
    std::function<std::wstring()> present_;
    // Whether what is given next is the present narration.
    bool presentPending_ = false;
    // Whether someone listened when last asked; a new listener is one that starts.
    bool listening_ = false;
};
