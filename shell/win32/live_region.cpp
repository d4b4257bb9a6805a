// A window's live region.
#include "shell/win32/live_region.h"

#include "shell/fatal.h"
#include "shell/win32/accessibility_library.h"

namespace {

// UI Automation's LiveSetting property (LiveSetting_Property_GUID, UIAutomationCoreApi.h of the
// Windows SDK) and its value Assertive (the LiveSetting enumeration, UIAutomationCore.h), which
// MinGW-w64's headers lack.
constexpr GUID kLiveSettingProperty{
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kAssertive = 2;
// The control's id among its parent's children, by which the parent's live region is found.
constexpr int kControlId = 0x4C52;

}  // namespace

LiveRegion::LiveRegion(HINSTANCE instance, HWND parent, ComOnDemand& com) : com_(com) {
    handle_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 1, 1,
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)),
                              instance, nullptr);
    if (handle_ == nullptr) {
        fatalError("cannot create the window's live region");
    }
    // An empty region of its own: the window paints its pixel as all others, and the pointer
    // there reaches the window.
    if (HRGN nowhere = CreateRectRgn(0, 0, 0, 0);
        nowhere != nullptr && SetWindowRgn(handle_, nowhere, FALSE) == 0) {
        DeleteObject(nowhere);
    }
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    staticProcedure_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

LiveRegion::~LiveRegion() {
    if (handle_ != nullptr) {
        DestroyWindow(handle_);
    }
}

LiveRegion* LiveRegion::of(HWND parent) {
    const HWND control = GetDlgItem(parent, kControlId);
    return control == nullptr
               ? nullptr
               : reinterpret_cast<LiveRegion*>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

void LiveRegion::announce(const std::wstring& text) {
    if (handle_ == nullptr) {
        return;
    }
    SetWindowTextW(handle_, text.c_str());
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, handle_, OBJID_CLIENT, CHILDID_SELF);
}

HRESULT LiveRegion::clientArrived() {
    if (annotation_ != E_PENDING || handle_ == nullptr || !com_.ensure()) {
        return annotation_;
    }
    IAccPropServices* services = nullptr;
    annotation_ = CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, reinterpret_cast<void**>(&services));
    if (SUCCEEDED(annotation_)) {
        annotate(*services);
        services->Release();
    }
    return annotation_;
}

HRESULT LiveRegion::annotate(IAccPropServices& services) {
    VARIANT assertive;
    emptyVariant(&assertive);
    assertive.vt = VT_I4;
    assertive.lVal = kAssertive;
    annotation_ = services.SetHwndProp(handle_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                       kLiveSettingProperty, assertive);
    if (SUCCEEDED(annotation_) && services_ == nullptr) {
        services_ = &services;
        services_->AddRef();
    }
    return annotation_;
}

void LiveRegion::gone() {
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(staticProcedure_));
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    if (services_ != nullptr) {
        services_->ClearHwndProps(handle_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                  &kLiveSettingProperty, 1);
        services_->Release();
        services_ = nullptr;
    }
    handle_ = nullptr;
}

LRESULT CALLBACK LiveRegion::procedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* region = reinterpret_cast<LiveRegion*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    const WNDPROC staticProcedure = region->staticProcedure_;
    switch (message) {
        case WM_GETOBJECT:
            // Set before the control's own answer, which the client reads it through.
            region->clientArrived();
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            // Nothing to show, where a system (Wine) lets a child paint outside its region.
            ValidateRect(handle, nullptr);
            return 0;
        case WM_NCDESTROY:
            region->gone();
            break;
        default:
            break;
    }
    return CallWindowProcW(staticProcedure, handle, message, wParam, lParam);
}
