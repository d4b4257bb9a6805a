// Logical pixels against a display's device pixels: conversions at 100 %, 125 %, 150 % and 200 %,
// every logical value read back as written at any scale of 100 % or more, label rectangles
// scaled, and the toolkit's windows and labels sized in the device pixels of the screen's scale,
// and of a new scale when the system moves the window to another DPI.
#include <cmath>

#include "shell/win32/display_scale.h"
#include "shell/win32/label_painter.h"
#include "tests/win32/toolkit_fixture.h"
#include "ui/window_shape.h"

namespace {

struct Conversion {
    int dpi;
    int logical;
    int device;
};

class DisplayScaleConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(DisplayScaleConversion, ScalesToTheNearestDevicePixelAndBack) {
    const Conversion& conversion = GetParam();
    const DisplayScale scale(conversion.dpi);
    EXPECT_EQ(scale.toDevice(conversion.logical), conversion.device);
    EXPECT_EQ(scale.toLogical(conversion.device), conversion.logical);
}

INSTANTIATE_TEST_SUITE_P(Values, DisplayScaleConversion,
                         ::testing::Values(Conversion{96, 730, 730}, Conversion{96, -20, -20},
                                           Conversion{120, 730, 913}, Conversion{144, 730, 1095},
                                           Conversion{144, 9, 14}, Conversion{144, -3, -5},
                                           Conversion{192, 730, 1460}, Conversion{192, 9, 18},
                                           Conversion{192, -300, -600}, Conversion{0, 52, 52}));

class DisplayScaleRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(DisplayScaleRoundTrip, EveryLogicalValueReadsBackAsWritten) {
    const DisplayScale scale(GetParam());
    int wrong = 0;
    for (int logical = -4000; logical <= 4000; ++logical) {
        wrong += scale.toLogical(scale.toDevice(logical)) == logical ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Dpis, DisplayScaleRoundTrip,
                         ::testing::Values(96, 120, 144, 168, 192, 240, 288));

TEST(DisplayScale, AScreensSizeIsNeverRoundedPastItsPixels) {
    // 1366 device pixels at 150 % are 910.67 logical ones: 910 whole.
    EXPECT_EQ(DisplayScale(144).wholeLogical(1366), 910);
    EXPECT_EQ(DisplayScale(144).toLogical(1366), 911);
    EXPECT_EQ(DisplayScale(192).wholeLogical(1920), 960);
}

TEST(DisplayScale, LabelRectanglesScaleWithTheDisplay) {
    Label label;
    label.left = 26;
    label.top = 164;
    label.width = 128;
    label.height = 128;
    const std::pair<int, RECT> cases[] = {
        {96, {26, 164, 154, 292}}, {144, {39, 246, 231, 438}}, {192, {52, 328, 308, 584}}};
    for (const auto& [dpi, expected] : cases) {
        const RECT area = deviceRect(label, DisplayScale(dpi));
        EXPECT_TRUE(EqualRect(&area, &expected)) << dpi;
    }
}

// --- The toolkit's windows at the screen's scale ---

class WindowScale : public ToolkitTest {};

TEST_F(WindowScale, WindowAndLabelsAreSizedInTheScreensDevicePixels) {
    loadProbe();
    const TileRef tile = showClone(probeTemplateA, 26, 164);
    GameWindow& window = *tk().window(probeWindow);
    EXPECT_EQ(window.scale().dpi(), screenScale().dpi());
    RECT outer;
    GetWindowRect(window.handle(), &outer);
    EXPECT_EQ(outer.left, device(kProbeLeft));
    EXPECT_EQ(outer.right - outer.left, device(730));
    EXPECT_EQ(outer.bottom - outer.top, device(730));
    RECT client;
    GetClientRect(window.handle(), &client);
    EXPECT_EQ(client.right, device(730));
    EXPECT_EQ(client.bottom, device(730));
    // Read back in logical pixels.
    EXPECT_EQ(tk().left(probeWindow), kProbeLeft);
    EXPECT_EQ(tk().width(probeWindow), 730);
    EXPECT_EQ(tk().height(probeWindow), 730);
    const RECT area = deviceRect(*tk().findLabel(tile), window.scale());
    const RECT expected{device(26), device(164), device(26) + device(128),
                        device(164) + device(128)};
    EXPECT_TRUE(EqualRect(&area, &expected));
}

TEST_F(WindowScale, ADpiChangeRescalesTheWindowItsShapeAndItsLabels) {
    loadProbe();
    const TileRef tile = showClone(probeTemplateA, 26, 164);
    constexpr COLORREF kTileColour = RGB(237, 194, 46);
    tk().setBackgroundColour(tile, kTileColour);
    const HWND handle = handleOf(probeWindow);
    roundWindowCorners(tk().nativeHandle(probeWindow), 9);
    // To the other of 100 % and 200 %, where the system suggests the window's new rectangle.
    const DisplayScale next(screenScale().dpi() == 192 ? 96 : 192);
    RECT suggested{next.toDevice(kProbeLeft), next.toDevice(kProbeTop),
                   next.toDevice(kProbeLeft + 730), next.toDevice(kProbeTop + 730)};
    SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(next.dpi(), next.dpi()),
                 reinterpret_cast<LPARAM>(&suggested));

    GameWindow& window = *tk().window(probeWindow);
    EXPECT_EQ(window.scale().dpi(), next.dpi());
    RECT outer;
    GetWindowRect(handle, &outer);
    EXPECT_TRUE(EqualRect(&outer, &suggested))
        << outer.left << "," << outer.top << " to " << outer.right << "," << outer.bottom;
    EXPECT_EQ(tk().left(probeWindow), kProbeLeft);
    EXPECT_EQ(tk().width(probeWindow), 730);
    EXPECT_EQ(tk().height(probeWindow), 730);

    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(handle, shape), ERROR);
    const int beyond = next.toDevice(730) + 1;
    HRGN expected = CreateRoundRectRgn(0, 0, beyond, beyond, next.toDevice(9), next.toDevice(9));
    // Equal as areas: GDI may band the same area into other rectangles.
    HRGN difference = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(difference, shape, expected, RGN_XOR), NULLREGION);
    DeleteObject(difference);
    DeleteObject(expected);
    DeleteObject(shape);

    // The label fills its rectangle at the new scale, and nothing of it shows beyond.
    const Pixels picture = windowPixels(handle);
    ASSERT_EQ(picture.width(), next.toDevice(730));
    const RECT area = deviceRect(*tk().findLabel(tile), next);
    EXPECT_EQ(area.right - area.left, next.toDevice(128));
    for (const POINT inside :
         {POINT{area.left, area.top}, POINT{area.right - 1, area.bottom - 1}}) {
        EXPECT_EQ(picture.at(inside.x, inside.y), kTileColour) << inside.x << "," << inside.y;
    }
    for (const POINT outside : {POINT{area.left - 1, area.top}, POINT{area.right, area.bottom}}) {
        EXPECT_NE(picture.at(outside.x, outside.y), kTileColour) << outside.x << "," << outside.y;
    }
}

}  // namespace
