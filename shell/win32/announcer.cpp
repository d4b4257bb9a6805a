// A window's announcements.
#include "shell/win32/announcer.h"

#include <utility>

void Announcer::follow(HWND window) {
    if (window != window_) {
        window_ = window;
        awaitingFocus_ = false;
    }
    if (!IsWindowVisible(window)) {
        awaitingFocus_ = true;
    }
}

void Announcer::say(HWND window, const std::wstring& message) {
    follow(window);
    message_ = message;
    pending_ = true;
    giveIfHeard();
}

void Announcer::narratePresentWith(HWND window, std::function<std::wstring()> present) {
    follow(window);
    present_ = std::move(present);
    pending_ = true;
    presentPending_ = true;
    listening_ = channel_.listening();
    giveIfHeard();
}

void Announcer::windowActivated(HWND window) {
    if (window == window_) {
        awaitingFocus_ = false;
    }
    giveIfHeard();
}

void Announcer::listeningMayHaveChanged() {
    const bool listens = channel_.listening();
    if (listens && !listening_ && present_) {
        pending_ = true;
        presentPending_ = true;
    }
    listening_ = listens;
    giveIfHeard();
}

void Announcer::giveIfHeard() {
    if (!pending_ || awaitingFocus_ || !channel_.listening()) {
        return;
    }
    pending_ = false;
    if (presentPending_) {
        presentPending_ = false;
        message_ = present_();
    }
    channel_.notify(window_, message_);
}
