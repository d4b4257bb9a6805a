// The worker-thread gate.
#include "shell/thread_gate.h"

#include <system_error>
#include <thread>
#include <utility>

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

bool ThreadGate::startSystemThread(std::function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool ThreadGate::startDetached(void (*routine)()) {
    if (!enter()) {
        return false;
    }
    if (!starter_([this, routine] {
            routine();
            leave();
        })) {
        leave();
        return false;
    }
    return true;
}

void ThreadGate::close() {
    std::unique_lock<std::mutex> lock(mutex_);
    closed_ = true;
    allLeft_.wait(lock, [this] { return live_ == 0; });
}
