// Windows' own libraries and their functions looked up at run time.
#include "shell/win32/system_library.h"

#include <string>

HMODULE loadSystemLibrary(const wchar_t* library) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    return LoadLibraryW((std::wstring(folder, length) + L"\\" + library).c_str());
}

void* systemFunction(const wchar_t* library, const char* name) {
    HMODULE module = loadSystemLibrary(library);
    return module == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(module, name));
}
