// The fade-in chain on real worker threads, started through the gate as the Qt toolkit starts
// them: every step on a fresh thread, the opacities in order, the chain's end, and the window made
// opaque at once when the gate can get no thread for a step. Under ThreadSanitizer this shows that
// the three shared variables need no lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/thread_gate.h"
#include "tests/support/recording_toolkit.h"
#include "ui/fade_in.h"

namespace {

struct OpacityWrite {
    NativeHandle window;
    int alpha;
    std::thread::id thread;
};

// Real threads and real sleeps; opacity writes noted under a lock, from whichever thread.
class ThreadedToolkit : public RecordingToolkit {
public:
    explicit ThreadedToolkit(ThreadGate::ThreadStarter starter = ThreadGate::startSystemThread)
        : gate(starter) {}

    void setOpacity(NativeHandle window, int alpha) override {
        std::lock_guard<std::mutex> lock(mutex_);
        writes_.push_back({window, alpha, std::this_thread::get_id()});
        written_.notify_all();
    }
    bool startThread(ThreadRoutine routine) override {
        ++starts;
        return gate.startDetached(routine);
    }
    void sleepMilliseconds(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    // Waits, at most five seconds, for a write of `alpha`; the writes so far.
    std::vector<OpacityWrite> waitForWrite(int alpha) {
        std::unique_lock<std::mutex> lock(mutex_);
        written_.wait_for(lock, std::chrono::seconds(5),
                          [&] { return !writes_.empty() && writes_.back().alpha == alpha; });
        return writes_;
    }

    ThreadGate gate;
    std::atomic<int> starts{0};

private:
    std::mutex mutex_;
    std::condition_variable written_;
    std::vector<OpacityWrite> writes_;
};

TEST(FadeChain, StepsRunOneAfterAnotherEachOnAFreshThread) {
    ThreadedToolkit tk;
    installToolkit(&tk);
    const NativeHandle window = 0x1001;
    startFadeIn(window, 0);
    const std::vector<OpacityWrite> writes = tk.waitForWrite(257);
    // The step after the opaque one finds the fade over and starts no other.
    for (int wait = 0; wait < 500 && tk.starts < 52; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    tk.gate.close();
    installToolkit(nullptr);

    ASSERT_EQ(writes.size(), 52u);
    std::set<std::thread::id> stepThreads;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // The toolkit takes the last, 257, as opaque.
        const int expected = 2 + 5 * static_cast<int>(i);
        EXPECT_EQ(writes[i].alpha, expected) << "write " << i;
        EXPECT_EQ(writes[i].window, window);
        if (i == 0) {
            EXPECT_EQ(writes[i].thread, std::this_thread::get_id()) << "the first, by the starter";
        } else {
            EXPECT_NE(writes[i].thread, std::this_thread::get_id());
            stepThreads.insert(writes[i].thread);
        }
    }
    // Thread ids may be reused once a thread has ended, so only "not all the same" is certain.
    EXPECT_GT(stepThreads.size(), 1u);
    EXPECT_EQ(tk.starts, 52);
    EXPECT_EQ(fadeAlpha, 257);
}

// The system's threads for the first few starts, then none.
std::atomic<int> systemThreadsLeft{0};

bool fewThreads(std::function<void()> body) {
    if (--systemThreadsLeft < 0) {
        return false;
    }
    return ThreadGate::startSystemThread(std::move(body));
}

struct ShortOfThreads {
    int threads;
    std::vector<int> opacities;
    bool lastWriteByStarter;
};

void PrintTo(const ShortOfThreads& shortage, std::ostream* out) {
    *out << shortage.threads << " threads";
}

class FadeChainShortOfThreads : public ::testing::TestWithParam<ShortOfThreads> {};

TEST_P(FadeChainShortOfThreads, TheStepWithoutAThreadMakesTheWindowOpaque) {
    const ShortOfThreads& shortage = GetParam();
    systemThreadsLeft = shortage.threads;
    ThreadedToolkit tk(fewThreads);
    installToolkit(&tk);
    startFadeIn(0x1001, 5);
    const std::vector<OpacityWrite> writes = tk.waitForWrite(255);
    tk.gate.close();
    installToolkit(nullptr);

    std::vector<int> opacities;
    for (const OpacityWrite& write : writes) {
        opacities.push_back(write.alpha);
    }
    EXPECT_EQ(opacities, shortage.opacities);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back().thread == std::this_thread::get_id(), shortage.lastWriteByStarter);
    EXPECT_EQ(tk.starts, shortage.threads + 1);
    EXPECT_EQ(fadeAlpha, 255);
}

INSTANTIATE_TEST_SUITE_P(Starts, FadeChainShortOfThreads,
                         ::testing::Values(ShortOfThreads{0, {2, 255}, true},
                                           ShortOfThreads{3, {2, 7, 12, 17, 255}, false}),
                         [](const auto& info) {
                             return "Threads" + std::to_string(info.param.threads);
                         });

}  // namespace
