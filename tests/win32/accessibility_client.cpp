// A small accessibility client for the tests, standing in for a screen reader in another process.
// Writes UTF-8 lines to standard output, names the cause of a failure on stderr and exits 1 then,
// 2 on a bad command. Three uses:
//   accessibility_client [TITLE]
//     finds the top-level window titled TITLE (the game's, "Ulvreth_2048", unless given), reads
//     its client object through Microsoft Active Accessibility and prints each object of the tree,
//     parents first: its depth as two spaces a level, its role ("table", "row", "cell", or
//     "role <number>"), a tab, its name, a tab and its description. Exits 0 once printed.
//   accessibility_client --listen [TITLE]
//     hears as a screen reader hears, out of context, every window's EVENT_OBJECT_LIVEREGIONCHANGED
//     and the name changes of the cells in windows titled TITLE, each read back as the name of
//     the object the event names (AccessibleObjectFromEvent, get_accName), and follows the
//     system's screen-reader flag through WM_SETTINGCHANGE, as a top-level window of its own.
//     Prints "ready<TAB>flag" once listening, "live<TAB>name", "cell<TAB>name" and
//     "flag<TAB>0 or 1" as they come, each line flushed; runs until it is ended.
//   accessibility_client --screen-reader on|off
//     raises or lowers the system's screen-reader flag as screen readers do (NVDA's
//     setSystemScreenReaderFlag: SPIF_UPDATEINIFILE | SPIF_SENDCHANGE), which broadcasts
//     WM_SETTINGCHANGE to every top-level window. Exits 0 once done.
#include <windows.h>

#include <oleacc.h>
#include <wrl/client.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "shell/win32/wide_text.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr wchar_t kGameTitle[] = L"Ulvreth_2048";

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

int fail(const std::wstring& cause) {
    std::fprintf(stderr, "accessibility_client: %s\n", utf8Text(cause).c_str());
    return 1;
}

// A text of an object or of one of its simple elements; empty where it has none.
std::wstring textOf(IAccessible* object,
                    HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, BSTR*),
                    long child) {
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = child;
    BSTR text = nullptr;
    (object->*property)(id, &text);
    std::wstring result = text != nullptr ? std::wstring(text, SysStringLen(text)) : L"";
    SysFreeString(text);
    return result;
}

// One object, or a simple element of it where `child` is not CHILDID_SELF.
void printObject(IAccessible* object, long child, int depth) {
    VARIANT id;
    id.vt = VT_I4;
    id.lVal = child;
    VARIANT role;
    VariantInit(&role);
    object->get_accRole(id, &role);
    write(std::string(static_cast<std::size_t>(depth) * 2, ' ') +
          roleText(role.vt == VT_I4 ? role.lVal : 0) + "\t" +
          utf8Text(textOf(object, &IAccessible::get_accName, child)) + "\t" +
          utf8Text(textOf(object, &IAccessible::get_accDescription, child)) + "\n");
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

int readTree(const std::wstring& title) {
    const HWND window = FindWindowW(nullptr, title.c_str());
    if (window == nullptr) {
        return fail(L"no window is titled \"" + title + L"\"");
    }
    ComPtr<IAccessible> client;
    const HRESULT result = AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_PPV_ARGS(&client));
    if (FAILED(result) || client == nullptr) {
        return fail(L"the window \"" + title + L"\" gives no accessible object (" +
                    std::to_wstring(static_cast<unsigned long>(result)) + L")");
    }
    printTree(client.Get(), 0);
    return 0;
}

bool screenReaderFlag() {
    BOOL raised = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &raised, 0) && raised;
}

// The title of the windows whose cells are heard.
std::wstring listenedTitle;

struct HeardEvent {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
};
// Events heard and yet to be read, in the order they came. A hook's callback may run again while
// an earlier one waits on the game for an object, so callbacks only queue, and the events are
// read in turn from the message loop.
std::deque<HeardEvent> waiting;
constexpr UINT kEventsWaiting = WM_APP;

void CALLBACK queue(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                    DWORD) {
    waiting.push_back({event, window, object, child});
    PostThreadMessageW(GetCurrentThreadId(), kEventsWaiting, 0, 0);
}

bool titled(HWND window, const std::wstring& title) {
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    return title == text;
}

void read(const HeardEvent& heard) {
    const bool cell = heard.event == EVENT_OBJECT_NAMECHANGE;
    if (cell && (heard.object != OBJID_CLIENT || heard.child == CHILDID_SELF ||
                 !titled(heard.window, listenedTitle))) {
        return;
    }
    ComPtr<IAccessible> source;
    VARIANT element;
    VariantInit(&element);
    std::wstring name = L"(no object)";
    if (SUCCEEDED(AccessibleObjectFromEvent(heard.window, heard.object, heard.child, &source,
                                            &element))) {
        name = element.vt == VT_I4 ? textOf(source.Get(), &IAccessible::get_accName, element.lVal)
                                   : L"(no element)";
    }
    VariantClear(&element);
    write((cell ? "cell\t" : "live\t") + utf8Text(name) + "\n");
}

LRESULT CALLBACK followFlag(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTINGCHANGE && wParam == SPI_SETSCREENREADER) {
        write(std::string("flag\t") + (screenReaderFlag() ? "1" : "0") + "\n");
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int listen(const std::wstring& title) {
    listenedTitle = title;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = followFlag;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"UlvrethTestListener";
    // A top-level window, never shown: broadcasts reach it, message-only windows they do not.
    if (RegisterClassW(&windowClass) == 0 ||
        CreateWindowExW(0, windowClass.lpszClassName, L"Ulvreth test listener", WS_POPUP, 0, 0, 1,
                        1, nullptr, nullptr, windowClass.hInstance, nullptr) == nullptr) {
        return fail(L"cannot make the listener's window");
    }
    const DWORD flags = WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS;
    if (SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, queue, 0, 0,
                        flags) == nullptr ||
        SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                        queue, 0, 0, flags) == nullptr) {
        return fail(L"cannot hook the events");
    }
    write(std::string("ready\t") + (screenReaderFlag() ? "1" : "0") + "\n");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
        while (!waiting.empty()) {
            const HeardEvent heard = waiting.front();
            waiting.pop_front();
            read(heard);
        }
    }
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: accessibility_client [TITLE] | --listen [TITLE] | "
                 "--screen-reader on|off\n");
    return 2;
}

int raiseFlag(const std::wstring& state) {
    if (state != L"on" && state != L"off") {
        return usage();
    }
    if (!SystemParametersInfoW(SPI_SETSCREENREADER, state == L"on", nullptr,
                               SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)) {
        return fail(L"the screen-reader flag cannot be set");
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == L"--screen-reader") {
        return raiseFlag(arguments[1]);
    }
    const bool listening = !arguments.empty() && arguments[0] == L"--listen";
    const std::vector<std::wstring> rest(arguments.begin() + (listening ? 1 : 0), arguments.end());
    if (rest.size() > 1 || (!rest.empty() && rest[0].rfind(L"--", 0) == 0)) {
        return usage();
    }
    const std::wstring title = rest.empty() ? kGameTitle : rest[0];
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        return fail(L"COM cannot be initialised");
    }
    const int status = listening ? listen(title) : readTree(title);
    CoUninitialize();
    return status;
}
