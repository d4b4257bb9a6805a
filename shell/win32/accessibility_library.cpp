// Accessibility's library functions, looked up when first called.
#include "shell/win32/accessibility_library.h"

#include <string>

#include "shell/fatal.h"
#include "shell/win32/wide_text.h"

namespace {

// From the system's folder by its full path, never from beside the program.
template <typename Function>
Function systemFunction(const wchar_t* library, const char* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    HMODULE module = nullptr;
    if (length > 0 && length < MAX_PATH) {
        module = LoadLibraryW((std::wstring(folder, length) + L"\\" + library).c_str());
    }
    // Through void*: a FARPROC cast straight to another function type draws a warning.
    auto* found =
        module == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(module, name));
    if (found == nullptr) {
        fatalError("cannot find " + std::string(name) + " in " + utf8Text(library));
    }
    return reinterpret_cast<Function>(found);
}

}  // namespace

LRESULT lresultFromObject(REFIID interfaceId, WPARAM flags, IUnknown* object) {
    static const auto function =
        systemFunction<decltype(&LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
    return function(interfaceId, flags, object);
}

HRESULT accessibleObjectFromWindow(HWND window, DWORD objectId, REFIID interfaceId, void** object) {
    static const auto function = systemFunction<decltype(&AccessibleObjectFromWindow)>(
        L"oleacc.dll", "AccessibleObjectFromWindow");
    return function(window, objectId, interfaceId, object);
}

BSTR allocateBstr(const wchar_t* text, UINT length) {
    static const auto function =
        systemFunction<decltype(&SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen");
    return function(text, length);
}
