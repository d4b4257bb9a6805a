// DPI awareness and readings.
#include "shell/win32/dpi_awareness.h"

#include "shell/win32/system_library.h"

namespace {

template <typename Function>
Function user32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 == nullptr
               ? nullptr
               : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

void becomeDpiAware() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    if (auto setContext = user32Function<SetContext>("SetProcessDpiAwarenessContext")) {
        if (setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ||
            setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) {
            return;
        }
        if (GetLastError() == ERROR_ACCESS_DENIED) {
            return;  // set before, by the manifest
        }
    }
    using SetAware = BOOL(WINAPI*)();
    if (auto setAware = user32Function<SetAware>("SetProcessDPIAware")) {
        setAware();
    }
}

int primaryScreenDpi() {
    // The monitor's effective DPI follows a change of scale or of monitors made since sign-in,
    // which the system DPI does not (Windows 8.1 and later). Its library is let go at once: it is
    // asked only while the window is made.
    if (HMODULE shcore = loadSystemLibrary(L"shcore.dll")) {
        using GetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
        const auto monitorDpi = reinterpret_cast<GetDpiForMonitor>(
            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
        constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
        UINT x = 0, y = 0;
        const bool read =
            monitorDpi != nullptr &&
            SUCCEEDED(monitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY),
                                 kEffectiveDpi, &x, &y)) &&
            y != 0;
        FreeLibrary(shcore);
        if (read) {
            return static_cast<int>(y);
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int windowDpi(HWND window) {
    using GetWindowDpi = UINT(WINAPI*)(HWND);
    if (auto forWindow = user32Function<GetWindowDpi>("GetDpiForWindow")) {
        if (const UINT dpi = forWindow(window); dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    return primaryScreenDpi();
}
