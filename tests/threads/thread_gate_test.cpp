// The worker-thread gate on real threads: closing waits for every thread inside, nothing starts
// or runs through the gate once it is closed, a start without a thread runs nothing and leaves
// the gate, and work run through it is mutually exclusive.
#include "shell/thread_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(ThreadGate, CloseWaitsUntilEveryThreadInsideHasLeft) {
    ThreadGate gate;
    std::promise<void> letGo;
    std::shared_future<void> released = letGo.get_future().share();
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(gate.enter());
        workers.emplace_back([&gate, released] {
            released.wait();
            gate.leave();
        });
    }
    std::atomic<bool> closed{false};
    std::thread closer([&] {
        gate.close();
        closed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(closed) << "close returned while three threads were inside";
    letGo.set_value();
    closer.join();
    EXPECT_TRUE(closed);
    for (std::thread& worker : workers) {
        worker.join();
    }
}

TEST(ThreadGate, NothingEntersStartsOrRunsOnceClosed) {
    ThreadGate gate;
    gate.close();
    EXPECT_FALSE(gate.enter());
    bool ran = false;
    EXPECT_FALSE(gate.whileOpen([&] { ran = true; }));
    static std::atomic<int> started{0};
    EXPECT_FALSE(gate.startDetached([] { ++started; }));
    gate.close();
    EXPECT_FALSE(ran);
    EXPECT_EQ(started, 0);
}

bool noThread(std::function<void()>) {
    return false;
}

TEST(ThreadGate, AStartWithoutAThreadRunsNothingAndLeavesTheGate) {
    ThreadGate gate(noThread);
    static std::atomic<int> started{0};
    EXPECT_FALSE(gate.startDetached([] { ++started; }));
    // Returns at once only if the failed start left the gate again.
    gate.close();
    EXPECT_EQ(started, 0);
}

// Detached threads that start one another, as the fade-in's steps do; close() returns only when
// the last has left, and later starts do nothing.
ThreadGate* chainGate = nullptr;
std::atomic<int> chainLinks{0};

void chainLink() {
    std::this_thread::sleep_for(1ms);
    if (++chainLinks < 20) {
        chainGate->startDetached(chainLink);
    }
}

TEST(ThreadGate, DetachedChainEndsBeforeCloseReturns) {
    ThreadGate gate;
    chainGate = &gate;
    EXPECT_TRUE(gate.startDetached(chainLink));
    while (chainLinks < 20) {
        std::this_thread::sleep_for(1ms);
    }
    gate.close();
    EXPECT_EQ(chainLinks, 20);
    chainGate = nullptr;
}

TEST(ThreadGate, WorkRunsUnderTheGateOneThreadAtATime) {
    ThreadGate gate;
    // A plain counter: under ThreadSanitizer any overlap of two increments is reported.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                gate.whileOpen([&] { ++counter; });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(counter, 4000);
    gate.close();
    EXPECT_FALSE(gate.whileOpen([&] { ++counter; }));
    EXPECT_EQ(counter, 4000);
}

}  // namespace
