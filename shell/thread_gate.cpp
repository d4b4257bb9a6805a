// The worker-thread gate.
#include "shell/thread_gate.h"

#include <system_error>
#include <thread>

bool ThreadGate::enter() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) {
        return false;
    }
    ++live_;
    return true;
}

void ThreadGate::leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    --live_;
    allLeft_.notify_all();
}

void ThreadGate::startDetached(void (*routine)()) {
    if (!enter()) {
        return;
    }
    try {
        std::thread([this, routine] {
            routine();
            leave();
        }).detach();
    } catch (const std::system_error&) {
        // The routine simply does not run, as when a thread cannot be had.
        leave();
    }
}

void ThreadGate::close() {
    std::unique_lock<std::mutex> lock(mutex_);
    closed_ = true;
    allLeft_.wait(lock, [this] { return live_ == 0; });
}
