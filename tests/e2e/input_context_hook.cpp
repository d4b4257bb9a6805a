// A hook DLL of the end-to-end tests under Wine, which window_texts.exe ("context") sets on a
// window's thread: on the message registered as kAsked, posted to a window with the asking
// thread's id, it tells that thread whether the window has an input method context in its own
// thread (ImmGetContext), which another program cannot ask: 2 for one, 1 for none.
#include <windows.h>
// After windows.h, which it needs.
#include <imm.h>

namespace {

constexpr const wchar_t* kAsked = L"ulvreth-input-context";

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    askedForContext(int code, WPARAM removed, LPARAM got) {
    static const UINT asked = RegisterWindowMessageW(kAsked);
    const auto* message = reinterpret_cast<const MSG*>(got);
    if (code == HC_ACTION && removed == PM_REMOVE && message->message == asked) {
        const HIMC context = ImmGetContext(message->hwnd);
        PostThreadMessageW(static_cast<DWORD>(message->wParam), asked, 0, context ? 2 : 1);
        if (context) {
            ImmReleaseContext(message->hwnd, context);
        }
    }
    return CallNextHookEx(nullptr, code, removed, got);
}
