// A small accessibility client for the tests: finds a top-level window by its title (the game's,
// "Ulvreth_2048", unless one is given on the command line), reads its client object through
// Microsoft Active Accessibility as a screen reader would, from another process, and prints each
// object of the tree, parents first: its depth as two spaces a level, its role ("table", "row",
// "cell", or "role <number>"), a tab and its name, one a line in UTF-8. Exits 0 once printed, 1
// where the window or its object cannot be had, naming the cause on stderr, 2 on a bad command.
#include <windows.h>

#include <oleacc.h>
#include <wrl/client.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/win32/wide_text.h"

using Microsoft::WRL::ComPtr;

namespace {

std::string roleText(long role) {
    switch (role) {
        case ROLE_SYSTEM_TABLE:
            return "table";
        case ROLE_SYSTEM_ROW:
            return "row";
        case ROLE_SYSTEM_CELL:
            return "cell";
        default:
            return "role " + std::to_string(role);
    }
}

void write(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

// One object, or a simple element of it where `child` is not CHILDID_SELF.
void printObject(IAccessible* object, long child, int depth) {
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = child;
    VARIANT role;
    VariantInit(&role);
    object->get_accRole(id, &role);
    BSTR name = nullptr;
    object->get_accName(id, &name);
    const std::wstring nameText = name != nullptr ? std::wstring(name, SysStringLen(name)) : L"";
    SysFreeString(name);
    write(std::string(static_cast<std::size_t>(depth) * 2, ' ') +
          roleText(role.vt == VT_I4 ? role.lVal : 0) + "\t" + utf8Text(nameText) + "\n");
    VariantClear(&role);
}

void printTree(IAccessible* object, int depth) {
    printObject(object, CHILDID_SELF, depth);
    LONG count = 0;
    if (FAILED(object->get_accChildCount(&count)) || count <= 0) {
        return;
    }
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    LONG got = 0;
    if (FAILED(AccessibleChildren(object, 0, count, children.data(), &got))) {
        return;
    }
    for (LONG index = 0; index < got; ++index) {
        VARIANT& child = children[static_cast<std::size_t>(index)];
        ComPtr<IAccessible> full;
        if (child.vt == VT_DISPATCH && child.pdispVal != nullptr &&
            SUCCEEDED(child.pdispVal->QueryInterface(IID_PPV_ARGS(&full)))) {
            printTree(full.Get(), depth + 1);
        } else if (child.vt == VT_I4) {
            printObject(object, child.lVal, depth + 1);
        }
        VariantClear(&child);
    }
}

int fail(const std::wstring& cause) {
    std::fprintf(stderr, "accessibility_client: %s\n", utf8Text(cause).c_str());
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: accessibility_client [window title]\n");
        return 2;
    }
    const std::wstring title = argc == 2 ? argv[1] : L"Ulvreth_2048";
    const HWND window = FindWindowW(nullptr, title.c_str());
    if (window == nullptr) {
        return fail(L"no window is titled \"" + title + L"\"");
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return fail(L"COM cannot be initialised");
    }
    int status = 0;
    {
        ComPtr<IAccessible> client;
        const HRESULT result =
            AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_PPV_ARGS(&client));
        if (FAILED(result) || client == nullptr) {
            status = fail(L"the window \"" + title + L"\" gives no accessible object (" +
                          std::to_wstring(static_cast<unsigned long>(result)) + L")");
        } else {
            printTree(client.Get(), 0);
        }
    }
    CoUninitialize();
    return status;
}
