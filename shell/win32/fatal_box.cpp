// Fatal reports in a message box of their own thread.
#include "shell/win32/fatal_box.h"

#include <windows.h>

#include <atomic>

#include "shell/win32/wide_text.h"

namespace {

DWORD WINAPI showBox(void* text) {
    // No owner: the failing window is not to be disabled, activated or painted by the box.
    MessageBoxW(nullptr, static_cast<const std::wstring*>(text)->c_str(), L"Ulvreth 2048",
                MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
    return 0;
}

}  // namespace

void showFatalBox(const std::string& report) {
    static std::atomic<bool> showing{false};
    if (showing.exchange(true)) {
        // The first report's thread ends the process once its box is dismissed.
        Sleep(INFINITE);
    }
    const std::wstring text = wideText(report);
    HANDLE thread = CreateThread(nullptr, 0, showBox, const_cast<std::wstring*>(&text), 0, nullptr);
    if (thread == nullptr) {
        return;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}
