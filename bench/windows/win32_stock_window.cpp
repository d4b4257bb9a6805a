// The yardstick for the Windows program's start-up and memory: a stock Win32 window of the game's
// look, written the plain way. One layered, topmost popup of 730 × 730 logical pixels cut to the
// game's round rectangle, placed where the game places itself, its backdrop the window class's
// brush and 25 STATIC controls of 128 × 128 in the game's bold font and colours, two of them
// showing "2". It is DPI aware per monitor, as the game is, and runs until closed.
#include <windows.h>

namespace {

constexpr wchar_t kTitle[] = L"Stock_Win32_window";
constexpr int kSide = 730;
constexpr int kTile = 128;
constexpr int kStarts[] = {26, 164, 302, 440, 578};
constexpr COLORREF kBackdrop = RGB(194, 184, 169);
constexpr COLORREF kEmpty = RGB(204, 192, 178);
constexpr COLORREF kTwo = RGB(238, 228, 218);
constexpr COLORREF kText = RGB(0, 136, 255);

HBRUSH emptyBrush;
HBRUSH twoBrush;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            const bool two = GetWindowTextLengthW(reinterpret_cast<HWND>(lParam)) > 0;
            SetTextColor(dc, kText);
            SetBkColor(dc, two ? kTwo : kEmpty);
            return reinterpret_cast<LRESULT>(two ? twoBrush : emptyBrush);
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Where a manifest has set the awareness already (the build with the game's), this fails.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const int dpi = static_cast<int>(GetDpiForSystem());
    const auto device = [dpi](int logical) { return MulDiv(logical, dpi, 96); };
    emptyBrush = CreateSolidBrush(kEmpty);
    twoBrush = CreateSolidBrush(kTwo);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = CreateSolidBrush(kBackdrop);
    windowClass.lpszClassName = L"StockWin32Window";
    RegisterClassExW(&windowClass);

    // Centred across the primary screen, a quarter of the free height from its top, as the game.
    const int side = device(kSide);
    const int left = (GetSystemMetrics(SM_CXSCREEN) - side) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - side) / 4;
    HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, windowClass.lpszClassName, kTitle,
                                  WS_POPUP | WS_CLIPCHILDREN, left, top, side, side, nullptr,
                                  nullptr, instance, nullptr);
    SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
    // One pixel beyond the window's right and bottom edges, as the game cuts its own.
    SetWindowRgn(window, CreateRoundRectRgn(0, 0, side + 1, side + 1, device(9), device(9)), FALSE);

    HFONT font = CreateFontW(-device(52), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, L"微软雅黑");
    for (int i = 0; i < 25; ++i) {
        HWND tile = CreateWindowExW(0, L"STATIC", i == 7 || i == 18 ? L"2" : L"",
                                    WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                                    device(kStarts[i / 5]), device(kStarts[i % 5]), device(kTile),
                                    device(kTile), window, nullptr, instance, nullptr);
        SendMessageW(tile, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
