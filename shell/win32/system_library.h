// Windows' own libraries and their functions looked up at run time, for libraries that only some
// of the program's paths need: loaded from the system's folder by full path, never from beside
// the program. A function's library is kept loaded.
#pragma once

#include <windows.h>

// The library, loaded by its full path in the system's folder; null where it cannot be had.
HMODULE loadSystemLibrary(const wchar_t* library);
// The function, or null where the library or the function cannot be had.
void* systemFunction(const wchar_t* library, const char* name);

template <typename Function>
Function systemFunctionAs(const wchar_t* library, const char* name) {
    // Through void*: a FARPROC cast straight to another function type draws a warning.
    return reinterpret_cast<Function>(systemFunction(library, name));
}
