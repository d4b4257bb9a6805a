// A screen reader's ears in the test's own process.
#include "tests/win32/live_region_ears.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include "tests/win32/test_window.h"

namespace {

LiveRegionEars* listening = nullptr;

}  // namespace

LiveRegionEars::LiveRegionEars() {
    EXPECT_EQ(listening, nullptr) << "one set of ears at a time";
    listening = this;
    hook_ = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                            onEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    EXPECT_NE(hook_, nullptr);
}

LiveRegionEars::~LiveRegionEars() {
    UnhookWinEvent(hook_);
    listening = nullptr;
}

std::vector<std::wstring> LiveRegionEars::heard() {
    TestWindow::pump();
    return heard_;
}

std::vector<LiveRegionEars::Event> LiveRegionEars::events() {
    TestWindow::pump();
    return events_;
}

void CALLBACK LiveRegionEars::onEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child,
                                      DWORD, DWORD) {
    if (listening == nullptr) {
        return;
    }
    listening->events_.push_back({window, object, child});
    IAccessible* source = nullptr;
    VARIANT self;
    VariantInit(&self);
    std::wstring name = L"(no object)";
    if (SUCCEEDED(AccessibleObjectFromEvent(window, object, child, &source, &self)) &&
        source != nullptr) {
        BSTR text = nullptr;
        name = SUCCEEDED(source->get_accName(self, &text)) && text != nullptr
                   ? std::wstring(text, SysStringLen(text))
                   : L"(no name)";
        SysFreeString(text);
        source->Release();
    }
    VariantClear(&self);
    listening->heard_.push_back(name);
}
