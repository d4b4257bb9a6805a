// The window tests' shared fixture, message pumping and pixel reading.
#include "tests/win32/toolkit_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "shell/fatal.h"
#include "shell/win32/dpi_awareness.h"
#include "ui/main_window.h"

namespace {

void rightReleasedA() {
    ToolkitTest::rightReleases.push_back("A");
}
void rightReleasedB() {
    ToolkitTest::rightReleases.push_back("B");
}
void keyReleased(int keyCode, int modifiers) {
    ToolkitTest::keys.emplace_back(keyCode, modifiers);
}

BITMAPINFO topDownInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

std::vector<std::string> ToolkitTest::rightReleases;
std::vector<std::pair<int, int>> ToolkitTest::keys;

WindowForm probeForm() {
    WindowForm form = mainWindowForm();
    form.id = probeWindow.window;
    form.left = kProbeLeft;
    form.top = kProbeTop;
    form.centredAtCreation = false;
    form.onCreated = nullptr;
    form.onKeyReleased = keyReleased;
    form.onDescribe = nullptr;
    ControlForm& templateA = form.controls.front();
    templateA.id = probeTemplateA.control;
    templateA.onRightButtonReleased = rightReleasedA;
    ControlForm templateB = templateA;
    templateB.id = probeTemplateB.control;
    templateB.left = kTemplateBLeft;
    templateB.onRightButtonReleased = rightReleasedB;
    form.controls.back().id = probeBackdrop.control;
    form.controls.insert(form.controls.begin() + 1, templateB);
    return form;
}

void ToolkitTest::SetUp() {
    // A quit posted when the last test's windows went is not this test's.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    rightReleases.clear();
    keys.clear();
    remakeToolkit();
}

void ToolkitTest::TearDown() {
    installToolkit(nullptr);
    toolkit_.reset();
}

void ToolkitTest::remakeToolkit() {
    toolkit_.reset();
    toolkit_ = std::make_unique<Win32Toolkit>(GetModuleHandleW(nullptr));
    // A fatal error is reported on stderr, not in a message box that nobody answers.
    setFatalReporter(nullptr);
    installToolkit(toolkit_.get());
}

void ToolkitTest::loadProbe() {
    tk().loadWindow(probeForm());
    pumpMessages();
}

TileRef ToolkitTest::showClone(TileRef source, int left, int top) {
    const TileRef copy = tk().clone(source);
    tk().show(copy);
    tk().move(copy, left, top);
    return copy;
}

const DisplayScale& screenScale() {
    static const DisplayScale scale(primaryScreenDpi());
    return scale;
}

void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void runOnWorker(const std::function<void()>& work) {
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread worker([&] {
        work();
        SetEvent(done);
    });
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        pumpMessages();
    }
    worker.join();
    CloseHandle(done);
}

COLORREF Pixels::at(int x, int y) const {
    const std::uint32_t bits = bits_[static_cast<std::size_t>(y * width_ + x)];
    return RGB((bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF);
}

Pixels Pixels::copiedFrom(HDC source, int width, int height) {
    Pixels pixels(width, height);
    const BITMAPINFO info = topDownInfo(width, height);
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* from = static_cast<const std::uint32_t*>(bits);
    for (std::uint32_t& to : pixels.bits_) {
        to = *from++ & 0xFFFFFFu;
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

Pixels windowPixels(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client;
    GetClientRect(window, &client);
    HDC source = GetDC(window);
    Pixels pixels = Pixels::copiedFrom(source, client.right, client.bottom);
    ReleaseDC(window, source);
    return pixels;
}

Canvas::Canvas(int width, int height, COLORREF fill) : width_(width), height_(height) {
    const BITMAPINFO info = topDownInfo(width, height);
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
}

Canvas::~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

// "--dpi=N" asks that the run be on a screen of N dots per inch; a run elsewhere fails at once.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    becomeDpiAware();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--dpi=", 6) == 0 &&
            std::atoi(argv[i] + 6) != screenScale().dpi()) {
            std::fprintf(stderr, "the screen is at %d dpi, not %s\n", screenScale().dpi(),
                         argv[i] + 6);
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
