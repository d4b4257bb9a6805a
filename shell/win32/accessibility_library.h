// The few functions of Windows' accessibility and OLE Automation libraries (oleacc.dll,
// oleaut32.dll) that the program calls, looked up in the system's folder when first called. Only a
// client of assistive technology leads to them, so a player without one never loads either
// library. One that cannot be had is fatal: every Windows the program runs on has both.
#pragma once

#include <windows.h>

#include <oleacc.h>

LRESULT lresultFromObject(REFIID interfaceId, WPARAM flags, IUnknown* object);
HRESULT accessibleObjectFromWindow(HWND window, DWORD objectId, REFIID interfaceId, void** object);
// A BSTR of the text (SysAllocStringLen); null where no storage can be had.
BSTR allocateBstr(const wchar_t* text, UINT length);
// What VariantInit does, which needs no library: the variant marked empty, whatever it held.
inline void emptyVariant(VARIANT* variant) {
    variant->vt = VT_EMPTY;
}
