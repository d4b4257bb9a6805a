// Accessibility's library functions, looked up when first called.
#include "shell/win32/accessibility_library.h"

#include <string>

#include "shell/fatal.h"
#include "shell/win32/system_library.h"
#include "shell/win32/wide_text.h"

namespace {

// One that cannot be had is fatal.
template <typename Function>
Function requiredFunction(const wchar_t* library, const char* name) {
    const auto found = systemFunctionAs<Function>(library, name);
    if (found == nullptr) {
        fatalError("cannot find " + std::string(name) + " in " + utf8Text(library));
    }
    return found;
}

}  // namespace

LRESULT lresultFromObject(REFIID interfaceId, WPARAM flags, IUnknown* object) {
    static const auto function =
        requiredFunction<decltype(&LresultFromObject)>(L"oleacc.dll", "LresultFromObject");
    return function(interfaceId, flags, object);
}

HRESULT accessibleObjectFromWindow(HWND window, DWORD objectId, REFIID interfaceId, void** object) {
    static const auto function = requiredFunction<decltype(&AccessibleObjectFromWindow)>(
        L"oleacc.dll", "AccessibleObjectFromWindow");
    return function(window, objectId, interfaceId, object);
}

BSTR allocateBstr(const wchar_t* text, UINT length) {
    static const auto function =
        requiredFunction<decltype(&SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen");
    return function(text, length);
}
