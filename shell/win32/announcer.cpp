// A window's announcements.
#include "shell/win32/announcer.h"

void Announcer::say(HWND window, const std::wstring& message) {
    if (window != window_) {
        window_ = window;
        awaitingFocus_ = false;
    }
    message_ = message;
    pending_ = true;
    if (!IsWindowVisible(window)) {
        awaitingFocus_ = true;
    }
    giveIfHeard();
}

void Announcer::windowActivated(HWND window) {
    if (window == window_) {
        awaitingFocus_ = false;
    }
    giveIfHeard();
}

void Announcer::listeningMayHaveChanged() {
    giveIfHeard();
}

void Announcer::giveIfHeard() {
    if (!pending_ || awaitingFocus_ || !channel_.listening()) {
        return;
    }
    pending_ = false;
    channel_.notify(window_, message_);
}
