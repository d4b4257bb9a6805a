// The Windows toolkit's writes to a window: opacity from the toolkit's thread and from a worker,
// values outside 0..255 taken as opaque; the rounded shape the game cuts once; and the collapse's
// geometry steps, each applied at once down to 2 × 2 pixels while the shape stays the one made.
#include <climits>

#include "shell/round_rect.h"
#include "tests/win32/toolkit_fixture.h"
#include "ui/window_shape.h"

namespace {

// --- Opacity ---

struct OpacityCase {
    int alpha;
    BYTE shown;
};

// Each value differs from the one before, so every write shows.
const OpacityCase kOpacities[] = {
    {128, 128},     {-1, 255},  {0, 0},     {256, 255}, {7, 7},
    {INT_MIN, 255}, {254, 254}, {255, 255}, {1, 1},     {INT_MAX, 255},
};

class Opacity : public ToolkitTest, public ::testing::WithParamInterface<bool> {
protected:
    // The opacity the window is layered with, or -1 where it has none.
    int layeredAlpha() {
        BYTE alpha = 0;
        DWORD flags = 0;
        if (!GetLayeredWindowAttributes(handleOf(probeWindow), nullptr, &alpha, &flags) ||
            (flags & LWA_ALPHA) == 0) {
            return -1;
        }
        return alpha;
    }
};

TEST_P(Opacity, WriteAppliesAtOnceOutOfRangeAsOpaque) {
    const bool fromWorker = GetParam();
    loadProbe();
    const NativeHandle handle = tk().nativeHandle(probeWindow);
    ASSERT_EQ(handle, reinterpret_cast<NativeHandle>(handleOf(probeWindow)));
    // Shown opaque before any write.
    EXPECT_EQ(layeredAlpha(), 255);
    for (const OpacityCase& write : kOpacities) {
        if (fromWorker) {
            runOnWorker([&] { tk().setOpacity(handle, write.alpha); });
        } else {
            tk().setOpacity(handle, write.alpha);
        }
        EXPECT_EQ(layeredAlpha(), write.shown) << write.alpha;
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, Opacity, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Worker" : "ToolkitThread");
                         });

// --- The shape and the collapse ---

// The region the spans cover.
HRGN regionOf(const std::vector<PixelSpan>& spans) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const PixelSpan& span : spans) {
        HRGN part =
            CreateRectRgn(span.left, span.top, span.left + span.width, span.top + span.height);
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    return region;
}

// The window's region now, or null where it has none.
HRGN windowRegion(HWND window) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(window, region) == ERROR) {
        DeleteObject(region);
        return nullptr;
    }
    return region;
}

class Shape : public ToolkitTest {};

// A window's rectangle on the screen in device pixels, from its logical place and size.
RECT screenRect(int left, int top, int width, int height) {
    return {device(left), device(top), device(left) + device(width), device(top) + device(height)};
}

TEST_F(Shape, CornersAreCutAsTheRoundedRectangleOnePixelBeyondTheWindow) {
    loadProbe();
    const HWND window = handleOf(probeWindow);
    ASSERT_EQ(windowRegion(window), nullptr);
    roundWindowCorners(tk().nativeHandle(probeWindow), 9);
    HRGN shape = windowRegion(window);
    ASSERT_NE(shape, nullptr);
    // One pixel beyond the window, scaled: still a single device pixel.
    const int beyond = device(730) + 1;
    HRGN expected = regionOf(roundRectRegion(beyond, beyond, device(9), device(9)));
    EXPECT_TRUE(EqualRgn(shape, expected));
    const int last = device(730) - 1;
    const int middle = device(365);
    struct Probe {
        int x, y;
        bool in;
    };
    for (const Probe& pixel :
         {Probe{0, 0, false}, Probe{last, 0, false}, Probe{0, last, false},
          Probe{last, last, false}, Probe{middle, 0, true}, Probe{0, middle, true},
          Probe{last, middle, true}, Probe{middle, last, true}, Probe{last + 1, middle, false},
          Probe{middle, last + 1, false}}) {
        EXPECT_EQ(PtInRegion(shape, pixel.x, pixel.y) != FALSE, pixel.in)
            << pixel.x << "," << pixel.y;
    }
    DeleteObject(expected);
    DeleteObject(shape);
}

TEST_F(Shape, CollapseStepsApplyAtOnceDownToTwoPixelsAndKeepTheShapeMadeOnce) {
    loadProbe();
    const HWND window = handleOf(probeWindow);
    roundWindowCorners(tk().nativeHandle(probeWindow), 9);
    HRGN shape = windowRegion(window);
    ASSERT_NE(shape, nullptr);
    int left = kProbeLeft, top = kProbeTop, width = 730, height = 730;
    // The window where it was last written, still cut to the shape made at first.
    const auto asWritten = [&]() -> testing::AssertionResult {
        RECT now;
        GetWindowRect(window, &now);
        const RECT written = screenRect(left, top, width, height);
        if (!EqualRect(&now, &written)) {
            return testing::AssertionFailure()
                   << "the window is at " << now.left << "," << now.top << " to " << now.right
                   << "," << now.bottom << ", not " << width << " x " << height << " at " << left
                   << "," << top;
        }
        HRGN region = windowRegion(window);
        const bool kept = region != nullptr && EqualRgn(region, shape);
        DeleteObject(region);
        return kept ? testing::AssertionSuccess()
                    : testing::AssertionFailure()
                          << "the shape changed at " << width << " x " << height;
    };
    // As the collapse writes them: the size 4 less, then the place 2 further, each as read back;
    // the height first, then the width.
    struct Axis {
        int (Toolkit::*readSize)(TileRef);
        void (Toolkit::*writeSize)(TileRef, int);
        int (Toolkit::*readPlace)(TileRef);
        void (Toolkit::*writePlace)(TileRef, int);
        int& size;
        int& place;
    };
    for (const Axis& axis :
         {Axis{&Toolkit::height, &Toolkit::setHeight, &Toolkit::top, &Toolkit::setTop, height, top},
          Axis{&Toolkit::width, &Toolkit::setWidth, &Toolkit::left, &Toolkit::setLeft, width,
               left}}) {
        while (axis.size > 2) {
            (tk().*axis.writeSize)(probeWindow, (tk().*axis.readSize)(probeWindow)-4);
            axis.size -= 4;
            ASSERT_TRUE(asWritten()) << "after a size";
            (tk().*axis.writePlace)(probeWindow, (tk().*axis.readPlace)(probeWindow) + 2);
            axis.place += 2;
            ASSERT_TRUE(asWritten()) << "after a place";
        }
    }
    EXPECT_EQ(tk().width(probeWindow), 2);
    EXPECT_EQ(tk().height(probeWindow), 2);
    DeleteObject(shape);
}

// --- Single writes ---

enum class Write { Left, Top, Width, Height };

struct GeometryWrite {
    Write write;
    int value;
    int left, top, width, height;  // the window's place and size after it
};

TEST_F(Shape, EveryGeometryWriteTakesEffectAtOnceAndKeepsTheOtherValues) {
    loadProbe();
    const GeometryWrite writes[] = {
        {Write::Left, 100, 100, 30, 730, 730},    {Write::Top, -20, 100, -20, 730, 730},
        {Write::Width, 2, 100, -20, 2, 730},      {Write::Height, 2, 100, -20, 2, 2},
        {Write::Width, 730, 100, -20, 730, 2},    {Write::Height, 731, 100, -20, 730, 731},
        {Write::Left, -300, -300, -20, 730, 731},
    };
    for (const GeometryWrite& step : writes) {
        switch (step.write) {
            case Write::Left:
                tk().setLeft(probeWindow, step.value);
                break;
            case Write::Top:
                tk().setTop(probeWindow, step.value);
                break;
            case Write::Width:
                tk().setWidth(probeWindow, step.value);
                break;
            case Write::Height:
                tk().setHeight(probeWindow, step.value);
                break;
        }
        SCOPED_TRACE(testing::Message() << "a write of " << step.value);
        RECT now;
        GetWindowRect(handleOf(probeWindow), &now);
        const RECT expected = screenRect(step.left, step.top, step.width, step.height);
        EXPECT_TRUE(EqualRect(&now, &expected))
            << now.left << "," << now.top << " to " << now.right << "," << now.bottom;
        EXPECT_EQ(tk().left(probeWindow), step.left);
        EXPECT_EQ(tk().top(probeWindow), step.top);
        EXPECT_EQ(tk().width(probeWindow), step.width);
        EXPECT_EQ(tk().height(probeWindow), step.height);
        const WindowRect read = tk().windowRect(tk().nativeHandle(probeWindow));
        EXPECT_EQ(read.left, step.left);
        EXPECT_EQ(read.top, step.top);
        EXPECT_EQ(read.right, step.left + step.width);
        EXPECT_EQ(read.bottom, step.top + step.height);
    }
}

}  // namespace
