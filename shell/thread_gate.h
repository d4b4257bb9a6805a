// A gate for the toolkit's worker threads. Threads enter before they start and leave when they
// end; once the gate closes no thread starts and no work is posted, and close() waits until the
// last one has left. The toolkit closes it before it deletes any window, so a worker can never
// reach a window that is gone. What workers read of the toolkit's own state is read inside
// whileOpen, under the gate's lock.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

class ThreadGate {
public:
    // Starts `body` on a detached thread; false when no thread can be had.
    using ThreadStarter = bool (*)(std::function<void()> body);
    static bool startSystemThread(std::function<void()> body);

    // Tests hand in a starter that fails; the toolkit's gate uses the system's threads.
    explicit ThreadGate(ThreadStarter starter = startSystemThread) : starter_(starter) {}

    // False once closed; otherwise counts one more live thread.
    bool enter();
    void leave();
    // Runs `routine` on a detached thread that holds the gate until the routine returns. False,
    // running nothing, once the gate is closed or when no thread can be had.
    bool startDetached(void (*routine)());
    // Runs `work` under the gate's lock unless the gate is closed; false if closed.
    template <typename Work>
    bool whileOpen(Work work) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) {
            return false;
        }
        work();
        return true;
    }
    // Closes the gate and waits for every live thread to leave.
    void close();

private:
    const ThreadStarter starter_;
    std::mutex mutex_;
    std::condition_variable allLeft_;
    bool closed_ = false;
    int live_ = 0;
};
