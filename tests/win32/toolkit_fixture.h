// What the Windows toolkit's window tests share: a Win32Toolkit made anew for each test and
// installed, on a thread whose message queue starts empty; the probe window, made from the main
// window's form with handlers that note what they get; the screen's scale, which the toolkit's
// windows take; message pumping; and pixels read back from a window or a memory bitmap. The tests
// hold at any scale: CTest runs them at 100 % and 200 %.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/win32/win32_toolkit.h"

// The probe window: the main window's form, placed at (40, 30), without its creation handler. Its
// tile template (A) and a copy of it at another place (B) note their right releases as "A" and
// "B"; the backdrop has no handler. Stacked A, B, backdrop, top first.
inline constexpr TileRef probeWindow{5, 0};
inline constexpr TileRef probeTemplateA{5, 1};
inline constexpr TileRef probeBackdrop{5, 2};
inline constexpr TileRef probeTemplateB{5, 3};
inline constexpr int kProbeLeft = 40;
inline constexpr int kProbeTop = 30;
inline constexpr int kTemplateBLeft = 300;

WindowForm probeForm();

class ToolkitTest : public ::testing::Test {
public:
    // What the probe's handlers got, in order: "A" or "B" per right release, (code, modifiers) per
    // key release.
    static std::vector<std::string> rightReleases;
    static std::vector<std::pair<int, int>> keys;

protected:
    void SetUp() override;
    void TearDown() override;

    Win32Toolkit& tk() { return *toolkit_; }
    // Loads the probe window, which shows.
    void loadProbe();
    HWND handleOf(TileRef window) { return tk().window(window)->handle(); }
    // A shown clone of `source` at (left, top).
    TileRef showClone(TileRef source, int left, int top);
    // The toolkit made anew; the windows of the one before are gone.
    void remakeToolkit();

private:
    std::unique_ptr<Win32Toolkit> toolkit_;
};

// The primary screen's scale, and a logical length or place in its device pixels.
const DisplayScale& screenScale();
inline int device(int logical) {
    return screenScale().toDevice(logical);
}
inline LPARAM devicePoint(int x, int y) {
    return MAKELPARAM(device(x), device(y));
}

// Dispatches every message waiting for this thread.
void pumpMessages();
// Runs `work` on a thread of its own while this thread goes on dispatching its messages.
void runOnWorker(const std::function<void()>& work);

// Pixels of a bitmap, rows top first, read as COLORREFs (red in the lowest byte).
class Pixels {
public:
    Pixels(int width, int height) : width_(width), height_(height), bits_(width * height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    COLORREF at(int x, int y) const;
    // Copies the `width` × `height` pixels at the top left of `source`.
    static Pixels copiedFrom(HDC source, int width, int height);
    friend bool operator==(const Pixels&, const Pixels&) = default;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> bits_;  // 0x00RRGGBB, as a 32-bit DIB holds them
};

// The window's client area as it paints it now.
Pixels windowPixels(HWND window);

// A memory bitmap to paint into, filled with one colour at first.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    Pixels pixels() const { return Pixels::copiedFrom(dc_, width_, height_); }

private:
    int width_;
    int height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};
