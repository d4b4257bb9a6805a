// A screen reader's ears in the test's own process: every EVENT_OBJECT_LIVEREGIONCHANGED raised
// while they live, and the name of the object each names, read back through Microsoft Active
// Accessibility (AccessibleObjectFromEvent) as a screen reader reads it. One at a time.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class LiveRegionEars {
public:
    struct Event {
        HWND window;
        LONG object;
        LONG child;
    };

    LiveRegionEars();
    ~LiveRegionEars();
    LiveRegionEars(const LiveRegionEars&) = delete;
    LiveRegionEars& operator=(const LiveRegionEars&) = delete;

    // What was heard, in order, once the thread's waiting messages are dispatched.
    std::vector<std::wstring> heard();
    // The events heard, in the same order.
    std::vector<Event> events();

private:
    static void CALLBACK onEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                 LONG child, DWORD thread, DWORD time);

    HWINEVENTHOOK hook_ = nullptr;
    std::vector<Event> events_;
    std::vector<std::wstring> heard_;
};
