// A plain top-level window for the Windows tests.
#include "tests/win32/test_window.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t kClass[] = L"UlvrethTestWindow";

}  // namespace

TestWindow::TestWindow(const wchar_t* title, POINT place, SIZE client, Handler handler)
    : handler_(std::move(handler)) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    if (!GetClassInfoExW(instance, kClass, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kClass;
        EXPECT_NE(RegisterClassExW(&windowClass), 0);
    }
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT frame{place.x, place.y, place.x + client.cx, place.y + client.cy};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    handle_ =
        CreateWindowExW(0, kClass, title, style, frame.left, frame.top, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr, instance, this);
    EXPECT_NE(handle_, nullptr);
}

TestWindow::~TestWindow() {
    if (handle_ != nullptr) {
        DestroyWindow(handle_);
    }
    pump();
}

void TestWindow::show() {
    ShowWindow(handle_, SW_SHOWNORMAL);
    UpdateWindow(handle_);
    pump();
}

void TestWindow::pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK TestWindow::procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(handle, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* window = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    LRESULT result = 0;
    if (window != nullptr && window->handler_ &&
        window->handler_(message, wParam, lParam, result)) {
        return result;
    }
    if (message == WM_NCDESTROY && window != nullptr) {
        window->handle_ = nullptr;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}
