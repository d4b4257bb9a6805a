// The link from the board's accessible objects to the window's board: shared by every object
// handed out, counted, and cut when the window goes, after which the objects answer that they
// are no longer connected however long a client keeps them.
#pragma once

#include <atomic>

#include "shell/win32/board_source.h"

class BoardConnection {
public:
    // Held once by its maker (newOrFatal); freed by the last release.
    explicit BoardConnection(const BoardSource& source) : source_(&source) {}
    BoardConnection(const BoardConnection&) = delete;
    BoardConnection& operator=(const BoardConnection&) = delete;

    void addRef();
    void release();

    // The board, or null once cut.
    const BoardSource* source() const { return source_; }
    void cut() { source_ = nullptr; }

private:
    ~BoardConnection() = default;

    std::atomic<long> references_{1};
    const BoardSource* source_;
};
