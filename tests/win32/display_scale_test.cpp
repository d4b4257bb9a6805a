// Logical pixels against a display's device pixels: conversions at 100 %, 125 %, 150 % and 200 %,
// every logical value read back as written at any scale of 100 % or more, label rectangles
// scaled, and the toolkit's windows and labels sized in the device pixels of the screen's scale.
#include <cmath>

#include "shell/win32/display_scale.h"
#include "shell/win32/label_painter.h"
#include "tests/win32/toolkit_fixture.h"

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

}  // namespace
