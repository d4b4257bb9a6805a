// Label painting on the Windows toolkit: a label's whole area filled with its background and
// nothing outside it; its caption in the text colour, centred on one line in the tile template's
// font (bold, 52 pixels high at 100 %), all scaled to the display; an empty caption paints only the
// background; and the window shows its labels, bottom first, as the painter paints them.
#include <cmath>

#include "shell/win32/label_painter.h"
#include "shell/win32/wide_text.h"
#include "tests/win32/toolkit_fixture.h"
#include "ui/main_window.h"

namespace {

constexpr COLORREF kUntouched = RGB(1, 2, 3);
constexpr COLORREF kTextColour = RGB(0, 136, 255);
constexpr COLORREF kTile = RGB(237, 194, 46);

// The tile template, shown, with the caption and background given.
Label tileLabel(const std::string& caption, COLORREF background) {
    Label label =
        labelFromForm(1, std::make_shared<const ControlForm>(mainWindowForm().controls[0]));
    label.caption = wideText(caption);
    label.background = background;
    label.visible = true;
    return label;
}

int scaled(int logical, int dpi) {
    return static_cast<int>(std::lround(logical * dpi / 96.0));
}

// The smallest rectangle holding every pixel of `picture` inside `area` that is not `background`.
RECT inkBounds(const Pixels& picture, const RECT& area, COLORREF background) {
    RECT ink{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (picture.at(x, y) != background) {
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                       std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
            }
        }
    }
    return ink;
}

int pixelsOf(const Pixels& picture, COLORREF colour) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            count += picture.at(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// The label's caption drawn by hand, as GDI draws a centred line in the given weight.
Pixels handDrawn(const Label& label, int dpi, int weight, int width, int height) {
    Canvas canvas(width, height, kUntouched);
    RECT area{scaled(16, dpi), scaled(16, dpi), scaled(16, dpi) + scaled(128, dpi),
              scaled(16, dpi) + scaled(128, dpi)};
    HBRUSH brush = CreateSolidBrush(label.background);
    FillRect(canvas.dc(), &area, brush);
    DeleteObject(brush);
    const std::wstring face = LabelPainter::installedFamily(*label.form->font);
    HFONT font = CreateFontW(-scaled(52, dpi), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             CLEARTYPE_QUALITY, DEFAULT_PITCH, face.c_str());
    HGDIOBJ previous = SelectObject(canvas.dc(), font);
    SetTextColor(canvas.dc(), kTextColour);
    SetBkMode(canvas.dc(), TRANSPARENT);
    DrawTextW(canvas.dc(), label.caption.c_str(), -1, &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(canvas.dc(), previous);
    DeleteObject(font);
    return canvas.pixels();
}

struct PaintCase {
    const char* name;
    int dpi;
    const char* caption;
};

class LabelPaint : public ::testing::TestWithParam<PaintCase> {};

TEST_P(LabelPaint, FillsTheLabelAndCentresTheCaptionInItsFontAndColour) {
    const PaintCase& paint = GetParam();
    const DisplayScale scale(paint.dpi);
    const Label label = tileLabel(paint.caption, kTile);
    const RECT area = deviceRect(label, scale);
    const RECT expectedArea{scaled(16, paint.dpi), scaled(16, paint.dpi), scaled(144, paint.dpi),
                            scaled(144, paint.dpi)};
    ASSERT_TRUE(EqualRect(&area, &expectedArea));
    const int size = area.right + area.left;
    Canvas canvas(size, size, kUntouched);
    LabelPainter painter;
    painter.paint(canvas.dc(), label, scale);
    const Pixels picture = canvas.pixels();

    int outside = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const POINT point{x, y};
            outside += !PtInRect(&area, point) && picture.at(x, y) != kUntouched ? 1 : 0;
        }
    }
    EXPECT_EQ(outside, 0) << "pixels painted outside the label";
    const RECT ink = inkBounds(picture, area, kTile);
    if (label.caption.empty()) {
        EXPECT_TRUE(IsRectEmpty(&ink)) << "an empty caption paints only the background";
        return;
    }
    EXPECT_GT(pixelsOf(picture, kTextColour), 0);
    // Centred across: as far from either side, to a pixel at 100 %.
    EXPECT_NEAR(ink.left - area.left, area.right - ink.right, 2.0 * scale.factor());
    // The template's font, bold and scaled, drawn as GDI draws a centred line.
    EXPECT_TRUE(picture == handDrawn(label, paint.dpi, FW_BOLD, size, size));
    EXPECT_FALSE(picture == handDrawn(label, paint.dpi, FW_NORMAL, size, size));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, LabelPaint,
    ::testing::Values(PaintCase{"Caption100", 96, "2048"}, PaintCase{"Caption150", 144, "2048"},
                      PaintCase{"Caption200", 192, "2048"}, PaintCase{"Digit200", 192, "4"},
                      PaintCase{"Digit100", 96, "8"}, PaintCase{"Empty100", 96, ""},
                      PaintCase{"Empty200", 192, ""}),
    [](const ::testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.name); });

// --- The window as it shows its labels ---

class WindowPaint : public ToolkitTest {};

// How many pixels of two pictures of one size differ.
int differingPixels(const Pixels& one, const Pixels& other) {
    int differing = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            differing += one.at(x, y) != other.at(x, y) ? 1 : 0;
        }
    }
    return differing;
}

TEST_F(WindowPaint, ShowsEachShownLabelAsThePainterPaintsItOverTheBackdrop) {
    loadProbe();
    tk().setBackgroundColour(probeBackdrop, kBackdropColour);
    struct Tile {
        int left, top;
        const char* caption;
        COLORREF colour;
    };
    const Tile tiles[] = {{26, 26, "2", RGB(238, 228, 218)},
                          {164, 26, "", RGB(204, 192, 178)},
                          {302, 164, "2048", kTile}};
    std::vector<std::pair<RECT, Label>> shown;
    for (const Tile& tile : tiles) {
        const TileRef ref = showClone(probeTemplateA, tile.left, tile.top);
        tk().setCaption(ref, tile.caption);
        tk().setBackgroundColour(ref, tile.colour);
        const Label& label = *tk().findLabel(ref);
        shown.emplace_back(deviceRect(label, screenScale()), label);
    }
    const Pixels picture = windowPixels(handleOf(probeWindow));
    const int size = device(730);
    ASSERT_EQ(picture.width(), size);
    ASSERT_EQ(picture.height(), size);
    // Around and between the tiles, and where the hidden template lies.
    for (POINT gap : {POINT{12, 365}, POINT{158, 80}, POINT{715, 715}, POINT{18, 18}}) {
        EXPECT_EQ(picture.at(device(gap.x), device(gap.y)), kBackdropColour)
            << gap.x << "," << gap.y;
    }
    Canvas alone(size, size, kBackdropColour);
    LabelPainter painter;
    for (const auto& [area, label] : shown) {
        painter.paint(alone.dc(), label, screenScale());
    }
    EXPECT_EQ(differingPixels(picture, alone.pixels()), 0);
    for (const auto& [area, label] : shown) {
        const RECT ink = inkBounds(picture, area, label.background);
        EXPECT_EQ(IsRectEmpty(&ink) != FALSE, label.caption.empty()) << utf8Text(label.caption);
    }
}

TEST_F(WindowPaint, AChangedLabelIsRepaintedInItsPlaceAndTheRestStays) {
    loadProbe();
    tk().setBackgroundColour(probeBackdrop, kBackdropColour);
    const TileRef first = showClone(probeTemplateA, 26, 26);
    const TileRef second = showClone(probeTemplateA, 440, 302);
    tk().setCaption(first, "4");
    tk().setCaption(second, "2");
    const HWND handle = handleOf(probeWindow);
    windowPixels(handle);
    // Only the second label's area is dirty now.
    tk().setCaption(second, "16");
    tk().setBackgroundColour(second, kTile);
    UpdateWindow(handle);
    const int size = device(730);
    HDC screen = GetDC(handle);
    const Pixels shown = Pixels::copiedFrom(screen, size, size);
    ReleaseDC(handle, screen);

    Canvas whole(size, size, kBackdropColour);
    LabelPainter painter;
    painter.paint(whole.dc(), *tk().findLabel(first), screenScale());
    painter.paint(whole.dc(), *tk().findLabel(second), screenScale());
    EXPECT_EQ(differingPixels(shown, whole.pixels()), 0);
}

}  // namespace
