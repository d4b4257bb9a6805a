// The channel to screen readers: someone listens exactly while the system's screen-reader flag is
// raised (SPI_GETSCREENREADER), which Narrator, NVDA and JAWS raise while they run; a client of
// UI Automation or of Microsoft Active Accessibility alone does not count. Announcements go to
// the window's live region.
#pragma once

#include <windows.h>

#include <string>

#include "shell/win32/notification_channel.h"

class ScreenReaderChannel : public NotificationChannel {
public:
    bool listening() override;
    // The window is asked for its live region where it has none yet; false where it makes none.
    bool notify(HWND window, const std::wstring& message) override;
};
