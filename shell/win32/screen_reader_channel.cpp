// The channel to screen readers.
#include "shell/win32/screen_reader_channel.h"

#include "shell/win32/live_region.h"

bool ScreenReaderChannel::listening() {
    BOOL raised = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &raised, 0) && raised;
}

bool ScreenReaderChannel::notify(HWND window, const std::wstring& message) {
    LiveRegion* region = LiveRegion::of(window);
    if (region == nullptr) {
        SendMessageW(window, LiveRegion::kWanted, 0, 0);
        region = LiveRegion::of(window);
    }
    if (region == nullptr) {
        return false;
    }
    region->announce(message);
    return true;
}
