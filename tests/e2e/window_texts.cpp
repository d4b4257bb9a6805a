// A Windows program of the end-to-end tests under Wine, which reads dialogs as a user sees them and
// shows the stock message box the game's prompt is compared with. "list TITLE" prints, for each
// visible top-level window with that title, a line "window" and its rectangle, then one line a
// child window: class, control id, rectangle on the screen and text (its line breaks and tabs
// written \r, \n and \t), tab separated, in UTF-8; it exits with 1 when there is no such window.
// "show TITLE TEXT PROGRAM" shows a message box with that title and text, the information icon and
// Yes and No, in the controls that PROGRAM's manifest asks for, and exits with the answer (IDYES 6,
// IDNO 7). "region SIZE ELLIPSE" prints the rectangles, "left top width height" a line, of GDI's
// round rectangle of SIZE x SIZE pixels with an ELLIPSE x ELLIPSE corner ellipse, as a window's
// region of that size has it. "edit CLASS" prints the text of the first Edit control of the visible
// top-level window of window class CLASS, asked of its program by WM_GETTEXT (which GetWindowText
// does not send across programs), in UTF-8; it exits with 1 when there is no such control. "bare
// TITLE" shows a window with that title and no input method context, until it is closed. "context
// TITLE HOOK" prints "none" or "some": the input method context of the top-level window with that
// title, as its own thread sees it, asked through the hook DLL HOOK (input_context_hook.cpp, of
// this program's architecture); it exits with 1 when there is no such window, 3 when the hook
// cannot be set or does not answer. "watch TITLE" finds the program of the top-level window with
// that title, prints "elevated PROGRAM OWN", whether that program's token and its own are elevated
// (1), not (0) or unknown (-1), then waits for the program's end and prints "exit CODE"; it exits
// with 1 when there is no such window.
#include <windows.h>
// After windows.h, which it needs.
#include <imm.h>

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

// A text on one line of a listing: its line breaks and tabs as \r, \n and \t.
std::wstring oneLine(const std::wstring& text) {
    std::wstring line;
    for (const wchar_t c : text) {
        line += c == L'\r'   ? L"\\r"
                : c == L'\n' ? L"\\n"
                : c == L'\t' ? L"\\t"
                             : std::wstring(1, c);
    }
    return line;
}

BOOL CALLBACK listChild(HWND child, LPARAM) {
    wchar_t kind[256] = {};
    GetClassNameW(child, kind, 256);
    write(std::wstring(kind) + L"\t" + std::to_wstring(GetDlgCtrlID(child)) + L"\t" +
          rectOf(child) + L"\t" + oneLine(textOf(child)) + L"\n");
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

struct EditSearch {
    const wchar_t* kind;
    HWND edit;
};

BOOL CALLBACK findEdit(HWND window, LPARAM searched) {
    auto* search = reinterpret_cast<EditSearch*>(searched);
    wchar_t kind[256] = {};
    GetClassNameW(window, kind, 256);
    if (!IsWindowVisible(window) || std::wstring(kind) != search->kind) {
        return TRUE;
    }
    search->edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    return search->edit == nullptr;
}

// The text of a window of another program, or nothing when it does not answer.
std::wstring editText(HWND edit) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
        return L"";
    }
    std::vector<wchar_t> text(length + 1);
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    return std::wstring(text.data(), copied);
}

// Whether a process's token is elevated (1) or not (0); -1 when it cannot be read.
int elevated(HANDLE process) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return -1;
    }
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL read =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    return read ? static_cast<int>(elevation.TokenIsElevated != 0) : -1;
}

// Watches the program of the top-level window with that title (see the opening paragraph).
int watch(const wchar_t* title) {
    DWORD id = 0;
    const HWND window = FindWindowW(nullptr, title);
    if (window == nullptr || GetWindowThreadProcessId(window, &id) == 0) {
        return 1;
    }
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) {
        return 1;
    }
    write(L"elevated " + std::to_wstring(elevated(process)) + L" " +
          std::to_wstring(elevated(GetCurrentProcess())) + L"\n");
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    write(L"exit " + std::to_wstring(code) + L"\n");
    return 0;
}

constexpr const wchar_t* kContextAsked = L"ulvreth-input-context";
// How long the hook has to answer: the window's thread may be busy painting.
constexpr DWORD kContextTimeout = 10000;

LRESULT CALLBACK bareWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int showBare(const wchar_t* title) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = bareWindow;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"WindowTextsBare";
    RegisterClassW(&windowClass);
    const HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, title, WS_POPUP | WS_VISIBLE, 0, 0, 240, 120,
                        nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        return 3;
    }
    ImmAssociateContextEx(window, nullptr, 0);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

// 2 for a context, 1 for none, 0 when the hook gave no answer.
int askContext(HWND window, HHOOK hook) {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue the answer comes to
    const UINT asked = RegisterWindowMessageW(kContextAsked);
    PostMessageW(window, asked, GetCurrentThreadId(), 0);
    const DWORD start = GetTickCount();
    int answer = 0;
    while (answer == 0) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= kContextTimeout ||
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kContextTimeout - spent, QS_POSTMESSAGE) !=
                WAIT_OBJECT_0) {
            break;
        }
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == asked) {
                answer = static_cast<int>(message.lParam);
            }
        }
    }
    UnhookWindowsHookEx(hook);
    return answer;
}

// Prints the input method context of the window with that title, asked through the hook DLL.
int context(const wchar_t* title, const wchar_t* hookPath) {
    const HWND window = FindWindowW(nullptr, title);
    if (window == nullptr) {
        return 1;
    }
    const HMODULE library = LoadLibraryW(hookPath);
    const auto procedure = library == nullptr ? nullptr
                                              : reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(
                                                    GetProcAddress(library, "askedForContext")));
    const HHOOK hook = procedure == nullptr
                           ? nullptr
                           : SetWindowsHookExW(WH_GETMESSAGE, procedure, library,
                                               GetWindowThreadProcessId(window, nullptr));
    if (hook == nullptr) {
        write(L"cannot hook the window's thread\n");
        return 3;
    }
    const int answer = askContext(window, hook);
    if (answer == 0) {
        write(L"the hook did not answer\n");
        return 3;
    }
    write(answer == 2 ? L"some\n" : L"none\n");
    return 0;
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
    if (mode == L"edit" && argc == 3) {
        EditSearch search{argv[2], nullptr};
        EnumWindows(findEdit, reinterpret_cast<LPARAM>(&search));
        if (search.edit == nullptr) {
            return 1;
        }
        write(editText(search.edit));
        return 0;
    }
    if (mode == L"watch" && argc == 3) {
        return watch(argv[2]);
    }
    if (mode == L"bare" && argc == 3) {
        return showBare(argv[2]);
    }
    if (mode == L"context" && argc == 4) {
        return context(argv[2], argv[3]);
    }
    write(
        L"usage: window_texts list TITLE | show TITLE TEXT PROGRAM | region SIZE ELLIPSE | "
        L"edit CLASS | watch TITLE | bare TITLE | context TITLE HOOK\n");
    return 2;
}
