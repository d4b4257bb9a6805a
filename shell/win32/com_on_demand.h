// COM for assistive technology, brought up on the window thread only when a client first asks
// for an object (WM_GETOBJECT): where no screen reader ever reads the program, it brings up no COM
// of its own (a system's text services may bring up theirs). Taken down at the end, on the thread
// that brought it up, only where it came up here.
#pragma once

#include <windows.h>

class ComOnDemand {
public:
    ComOnDemand() = default;
    ~ComOnDemand() { end(); }
    ComOnDemand(const ComOnDemand&) = delete;
    ComOnDemand& operator=(const ComOnDemand&) = delete;

    // Whether COM is up on the calling thread. The first thread to ask has it brought up, in a
    // single-threaded apartment; another only learns whether it is up.
    bool ensure();
    // Takes COM down where ensure brought it up, called on that thread; elsewhere nothing.
    void end();
    // Whether ensure brought COM up (or took a share of it, where the system already had) and
    // it is yet to be taken down.
    bool holds() const { return thread_ != 0; }

private:
    // The thread whose COM this brought up and has yet to take down; 0 for none.
    DWORD thread_ = 0;
};
