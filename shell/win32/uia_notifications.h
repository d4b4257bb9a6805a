// Announcements through UI Automation: a notification event (Windows 10 1709 and later) raised on
// the window's own element, which screen readers speak whatever has the focus. The functions are
// looked up in uiautomationcore.dll on first use; where the library or a function is missing,
// nothing is said and nothing fails.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>

#include "shell/win32/notification_channel.h"

class UiaNotifications : public NotificationChannel {
public:
    // The library's name can be another's in tests, to stand for one that is missing.
    explicit UiaNotifications(const wchar_t* library = L"uiautomationcore.dll");
    ~UiaNotifications() override;
    UiaNotifications(const UiaNotifications&) = delete;
    UiaNotifications& operator=(const UiaNotifications&) = delete;

    // A screen reader says so to the system (SPI_GETSCREENREADER), or UI Automation has clients.
    bool listening() override;
    bool notify(HWND window, const std::wstring& message) override;
    // Whether the system can raise notifications at all.
    bool canNotify();

private:
    // The element (an IRawElementProviderSimple) is only passed on, as an IUnknown.
    using ClientsAreListening = BOOL(WINAPI*)();
    using HostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
    using RaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, int, int, BSTR, BSTR);

    void load();

    const wchar_t* libraryName_;
    bool loaded_ = false;
    HMODULE library_ = nullptr;
    ClientsAreListening clientsAreListening_ = nullptr;
    HostProviderFromHwnd hostProviderFromHwnd_ = nullptr;
    RaiseNotificationEvent raiseNotificationEvent_ = nullptr;
};
