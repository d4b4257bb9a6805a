// Announcements through UI Automation notification events.
#include "shell/win32/uia_notifications.h"

namespace {

// NotificationKind and NotificationProcessing of the Windows SDK's UIAutomationCore.h, which
// MinGW-w64's headers lack.
constexpr int kNotificationKindOther = 4;
constexpr int kNotificationProcessingImportantMostRecent = 1;
// Names the program's messages, so that a screen reader can treat them as one stream.
constexpr wchar_t kActivityId[] = L"ulvreth-2048.board";

template <typename Function>
Function lookUp(HMODULE library, const char* name) {
    // Through void*: a FARPROC cast straight to another function type draws a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// A BSTR that frees itself.
class Text {
public:
    explicit Text(const std::wstring& text)
        : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Text() { SysFreeString(text_); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    BSTR get() const { return text_; }

private:
    BSTR text_;
};

}  // namespace

UiaNotifications::UiaNotifications(const wchar_t* library) : libraryName_(library) {}

UiaNotifications::~UiaNotifications() {
    if (library_ != nullptr) {
        FreeLibrary(library_);
    }
}

bool UiaNotifications::listening() {
    BOOL screenReader = FALSE;
    if (SystemParametersInfoW(SPI_GETSCREENREADER, 0, &screenReader, 0) && screenReader) {
        return true;
    }
    load();
    return clientsAreListening_ != nullptr && clientsAreListening_();
}

bool UiaNotifications::notify(HWND window, const std::wstring& message) {
    if (!canNotify()) {
        return false;
    }
    IUnknown* element = nullptr;
    if (FAILED(hostProviderFromHwnd_(window, &element)) || element == nullptr) {
        return false;
    }
    const Text text(message);
    const Text activity(kActivityId);
    const bool raised =
        text.get() != nullptr && activity.get() != nullptr &&
        SUCCEEDED(raiseNotificationEvent_(element, kNotificationKindOther,
                                          kNotificationProcessingImportantMostRecent, text.get(),
                                          activity.get()));
    element->Release();
    return raised;
}

bool UiaNotifications::canNotify() {
    load();
    return hostProviderFromHwnd_ != nullptr && raiseNotificationEvent_ != nullptr;
}

void UiaNotifications::load() {
    if (loaded_) {
        return;
    }
    loaded_ = true;
    // From the system's folder only, never from beside the program.
    library_ = LoadLibraryExW(libraryName_, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library_ == nullptr) {
        return;
    }
    clientsAreListening_ = lookUp<ClientsAreListening>(library_, "UiaClientsAreListening");
    hostProviderFromHwnd_ = lookUp<HostProviderFromHwnd>(library_, "UiaHostProviderFromHwnd");
    raiseNotificationEvent_ = lookUp<RaiseNotificationEvent>(library_, "UiaRaiseNotificationEvent");
}
