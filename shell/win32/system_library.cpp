// Functions of Windows' own libraries looked up at run time.
#include "shell/win32/system_library.h"

#include <string>

void* systemFunction(const wchar_t* library, const char* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    HMODULE module = LoadLibraryW((std::wstring(folder, length) + L"\\" + library).c_str());
    return module == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(module, name));
}
