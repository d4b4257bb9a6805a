// The program's end on the Windows toolkit: the event loop runs until the last of the program's
// windows is closed (WM_CLOSE, as Alt+F4 sends it), and windows that go with their toolkit no
// longer count as the program's.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/win32/toolkit_fixture.h"

namespace {

// Ends the event loop of the thread that made it if it still runs after `patience`, so that a
// loop that would never end fails instead of hanging.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds patience)
        : thread_(GetCurrentThreadId()), watcher_([this, patience] { watch(patience); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        changed_.notify_one();
        watcher_.join();
    }
    bool fired() {
        std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

private:
    void watch(std::chrono::seconds patience) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, patience, [this] { return done_; })) {
            fired_ = true;
            PostThreadMessageW(thread_, WM_QUIT, 0, 0);
        }
    }

    const DWORD thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool fired_ = false;
    std::thread watcher_;
};

class EventLoop : public ToolkitTest, public ::testing::WithParamInterface<int> {};

TEST_P(EventLoop, EndsOnceTheLastWindowIsClosed) {
    const int count = GetParam();
    std::vector<TileRef> windows;
    for (int i = 0; i < count; ++i) {
        WindowForm form = probeForm();
        form.id = probeWindow.window + 1 + static_cast<std::uint32_t>(i);
        form.left += 40 * i;
        windows.push_back(tk().loadWindow(form));
    }
    EXPECT_EQ(GameWindow::liveWindows(), count);
    // Closed one after another: the loop goes on past the first.
    for (TileRef window : windows) {
        PostMessageW(handleOf(window), WM_CLOSE, 0, 0);
    }
    Watchdog watchdog(std::chrono::seconds(30));
    tk().runEventLoop();
    EXPECT_FALSE(watchdog.fired()) << "the loop did not end by itself";
    EXPECT_EQ(GameWindow::liveWindows(), 0);
    for (TileRef window : windows) {
        EXPECT_FALSE(tk().window(window)->alive());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EventLoop, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param);
                         });

TEST_F(EventLoop, WindowsGoneWithTheirToolkitNoLongerCount) {
    loadProbe();
    const HWND window = handleOf(probeWindow);
    EXPECT_EQ(GameWindow::liveWindows(), 1);
    remakeToolkit();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GameWindow::liveWindows(), 0);
}

}  // namespace
