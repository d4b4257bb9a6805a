// A plain top-level window for the Windows tests, shown on the display at a place of the test's
// choosing, whose messages go first to a handler the test gives.
#pragma once

#include <windows.h>

#include <functional>

class TestWindow {
public:
    // True, with the result, where it answers a message; false leaves it to DefWindowProcW.
    using Handler =
        std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    // Created hidden, with a client area of the given size at the given place on the screen.
    TestWindow(const wchar_t* title, POINT place, SIZE client, Handler handler = {});
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return handle_; }
    void show();
    // Dispatches the messages waiting for the thread's windows.
    static void pump();

private:
    static LRESULT CALLBACK procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

    Handler handler_;
    HWND handle_ = nullptr;
};
