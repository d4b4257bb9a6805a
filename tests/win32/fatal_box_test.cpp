// A fatal report's box: shown by a thread of its own while the failing thread takes no message, so
// a window that failed in the middle of a message is not entered again while the box shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "shell/win32/fatal_box.h"
#include "tests/win32/test_window.h"

namespace {

constexpr UINT kFail = WM_APP + 1;
constexpr UINT kLater = WM_APP + 2;
constexpr wchar_t kBoxTitle[] = L"Ulvreth 2048";

TEST(FatalBox, ShowsOnAThreadOfItsOwnWhileTheFailingWindowTakesNoMessage) {
    std::atomic<int> entered{0};
    HWND self = nullptr;
    TestWindow window(L"Failing window", {60, 60}, {200, 200},
                      [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
                          if (message == kLater) {
                              ++entered;
                          } else if (message == kFail) {
                              // Waiting for the window when its report comes.
                              PostMessageW(self, kLater, 0, 0);
                              showFatalBox("ulvreth-2048: fatal error: a test");
                          } else {
                              return false;
                          }
                          result = 0;
                          return true;
                      });
    self = window.handle();
    window.show();

    HWND box = nullptr;
    DWORD boxThread = 0;
    int enteredWhileShown = -1;
    std::thread dismisser([&] {
        for (int tries = 0; tries < 2000 && box == nullptr; ++tries) {
            box = FindWindowW(L"#32770", kBoxTitle);
            if (box == nullptr) {
                Sleep(5);
            }
        }
        if (box != nullptr) {
            boxThread = GetWindowThreadProcessId(box, nullptr);
            enteredWhileShown = entered.load();
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    SendMessageW(self, kFail, 0, 0);
    dismisser.join();

    ASSERT_NE(box, nullptr) << "no box titled Ulvreth 2048";
    EXPECT_NE(boxThread, GetCurrentThreadId());
    EXPECT_EQ(enteredWhileShown, 0);
    // What waited is taken once the report is done.
    TestWindow::pump();
    EXPECT_EQ(entered.load(), 1);
}

}  // namespace
