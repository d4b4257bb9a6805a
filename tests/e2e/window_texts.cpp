// A Windows program of the end-to-end tests under Wine, which reads dialogs as a user sees them and
// shows the stock message box the game's prompt is compared with. "list TITLE" prints, for each
// visible top-level window with that title, a line "window" and its rectangle, then one line a
// child window: class, control id, rectangle on the screen and text, tab separated, in UTF-8; it
// exits with 1 when there is no such window. "show TITLE TEXT PROGRAM" shows a message box with
// that title and text, the information icon and Yes and No, in the controls that PROGRAM's manifest
// asks for, and exits with the answer (IDYES 6, IDNO 7). "region SIZE ELLIPSE" prints the
// rectangles, "left top width height" a line, of GDI's round rectangle of SIZE x SIZE pixels with
// an ELLIPSE x ELLIPSE corner ellipse, as a window's region of that size has it.
#include <windows.h>

#include <string>
#include <vector>

namespace {

void write(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()),
              &written, nullptr);
}

std::wstring textOf(HWND window) {
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

std::wstring rectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
           std::to_wstring(rect.right) + L" " + std::to_wstring(rect.bottom);
}

BOOL CALLBACK listChild(HWND child, LPARAM) {
    wchar_t kind[256] = {};
    GetClassNameW(child, kind, 256);
    write(std::wstring(kind) + L"\t" + std::to_wstring(GetDlgCtrlID(child)) + L"\t" +
          rectOf(child) + L"\t" + textOf(child) + L"\n");
    return TRUE;
}

struct Search {
    const wchar_t* title;
    int found;
};

BOOL CALLBACK listWindow(HWND window, LPARAM searched) {
    auto* search = reinterpret_cast<Search*>(searched);
    if (IsWindowVisible(window) && textOf(window) == search->title) {
        ++search->found;
        write(L"window\t" + rectOf(window) + L"\n");
        EnumChildWindows(window, listChild, 0);
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"list" && argc == 3) {
        Search search{argv[2], 0};
        EnumWindows(listWindow, reinterpret_cast<LPARAM>(&search));
        return search.found > 0 ? 0 : 1;
    }
    if (mode == L"show" && argc == 5) {
        ACTCTXW manifest{};
        manifest.cbSize = sizeof manifest;
        manifest.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        manifest.lpSource = argv[4];
        manifest.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
        const HANDLE context = CreateActCtxW(&manifest);
        ULONG_PTR cookie = 0;
        if (context == INVALID_HANDLE_VALUE || !ActivateActCtx(context, &cookie)) {
            write(L"no manifest in the program given\n");
            return 3;
        }
        return MessageBoxW(nullptr, argv[3], argv[2], MB_YESNO | MB_ICONINFORMATION);
    }
    if (mode == L"region" && argc == 4) {
        const int size = _wtoi(argv[2]);
        const int ellipse = _wtoi(argv[3]);
        const HRGN region = CreateRoundRectRgn(0, 0, size + 1, size + 1, ellipse, ellipse);
        std::vector<char> data(GetRegionData(region, 0, nullptr));
        auto* header = reinterpret_cast<RGNDATA*>(data.data());
        GetRegionData(region, static_cast<DWORD>(data.size()), header);
        const auto* rects = reinterpret_cast<const RECT*>(header->Buffer);
        for (DWORD i = 0; i < header->rdh.nCount; ++i) {
            write(std::to_wstring(rects[i].left) + L" " + std::to_wstring(rects[i].top) + L" " +
                  std::to_wstring(rects[i].right - rects[i].left) + L" " +
                  std::to_wstring(rects[i].bottom - rects[i].top) + L"\n");
        }
        return 0;
    }
    write(L"usage: window_texts list TITLE | show TITLE TEXT PROGRAM | region SIZE ELLIPSE\n");
    return 2;
}
