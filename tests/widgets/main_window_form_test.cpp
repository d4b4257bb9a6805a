// The main window as its form and creation handler leave it on real widgets: window style, title,
// size, place and shape; the two labels; the 25 tiles' place, stacking, font and colours; the
// board's captions and colours on the tiles; and what the window paints.
#include <QImage>
#include <QLabel>
#include <QRegion>
#include <QTest>
#include <QWindow>

#include "shell/program.h"
#include "shell/qt/tile_label.h"
#include "tests/widgets/window_fixture.h"
#include "ui/main_window.h"

namespace {

// Returns null when the toolkit has no widget for the reference or its widget is no TileLabel, so
// tests that go on to use the label assert on it first.
TileLabel* labelOf(TileRef ref) {
    return qobject_cast<TileLabel*>(windows().toolkit->widget(ref));
}

// Lets a palette entry be compared directly with the QColor a widget reports or paints.
QColor qColour(ColourValue colour) {
    return QColor(redOf(colour), greenOf(colour), blueOf(colour));
}

// Fill of the backdrop label, which also shows in every gap around and between the tiles.
const QColor kBackdrop(194, 184, 169);
// The captions' colour; the paint test detects a caption by finding this colour anywhere inside a
// tile.
const QColor kTextColour(0, 136, 255);

TEST(MainWindowForm, WindowIsFramelessAlwaysOnTopTitledSizedAndPlaced) {
    GameWindow& window = *windows().main;
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.windowTitle().toStdString(), "Ulvreth_2048");
    EXPECT_TRUE(window.isVisible());
    // No frame: the outer rectangle is the client area, centred across the 800 × 800 screen and
    // a quarter of the free height down.
    EXPECT_EQ(window.frameGeometry(), QRect(35, 17, 730, 730));
    // Frame and client rectangles are equal: 800 − 730 leaves 70 pixels free, half of it puts the
    // left edge at 35, and a quarter of it, 17.5, gives a top of 17.
    EXPECT_EQ(window.geometry(), QRect(35, 17, 730, 730));
    // One size, minimum and maximum alike: what a tiling or maximising window manager keeps.
    EXPECT_EQ(window.windowHandle()->minimumSize(), QSize(730, 730));
    EXPECT_EQ(window.windowHandle()->maximumSize(), QSize(730, 730));
    // The window is fully opaque by the time these tests look at it.
    EXPECT_EQ(window.opacityLevel(), 1.0);
}

TEST(MainWindowForm, WindowIsCutToARoundedRectangle) {
    // The offscreen platform cuts no window, so Qt's mask is left alone and stays empty.
    EXPECT_TRUE(windows().main->mask().isEmpty());
    const QRegion shape = windows().main->shape();
    // The first and last pixel of the 730-wide shape in each corner lie outside it, where the
    // rounding cuts.
    for (QPoint corner : {QPoint(0, 0), QPoint(729, 0), QPoint(0, 729), QPoint(729, 729)}) {
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    }
    // Edge midpoints stay inside, and points four pixels in from two corners show the rounding
    // cuts no deeper than that.
    for (QPoint inside : {QPoint(365, 0), QPoint(0, 365), QPoint(729, 365), QPoint(365, 729),
                          QPoint(4, 4), QPoint(725, 725)}) {
        EXPECT_TRUE(shape.contains(inside)) << inside.x() << "," << inside.y();
    }
}

TEST(MainWindowForm, TemplateIsHiddenAndBackdropCoversTheWindow) {
    // The hidden template keeps its caption text and its own geometry, apart from the tiles'.
    TileLabel* tileTemplate = labelOf(标签1);
    ASSERT_NE(tileTemplate, nullptr);
    EXPECT_EQ(tileTemplate->objectName().toStdString(), "标签1");
    EXPECT_TRUE(tileTemplate->isHidden());
    EXPECT_EQ(tileTemplate->geometry(), QRect(16, 16, 128, 128));
    EXPECT_EQ(tileTemplate->text().toStdString(), "2048");

    // Auto-filled, so its background colour is painted across the whole client area even though it
    // has no text.
    TileLabel* backdrop = labelOf(标签2);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->objectName().toStdString(), "标签2");
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_EQ(backdrop->geometry(), QRect(0, 0, 730, 730));
    EXPECT_EQ(backdrop->text().toStdString(), "");
    EXPECT_TRUE(backdrop->autoFillBackground());
    EXPECT_EQ(backdrop->background(), kBackdrop);
}

TEST(MainWindowForm, TwentyFiveTilesInTheirCellsBetweenTemplateAndBackdrop) {
    // A tile must stack above the backdrop to be seen and below the template.
    const QObjectList stack = windows().main->children();  // bottom of the stacking order first
    const qsizetype backdropAt = stack.indexOf(labelOf(标签2));
    const qsizetype templateAt = stack.indexOf(labelOf(标签1));
    // Column and row starts step by 138, a 128-pixel tile plus a 10-pixel gap: the last tile
    // begins at 26 + 4 × 138 = 578 and ends at 706.
    const int starts[] = {26, 164, 302, 440, 578};
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            SCOPED_TRACE(testing::Message() << "tile (" << x << ", " << y << ")");
            TileLabel* tile = labelOf(tileGrid->at(x, y));
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->parentWidget(), windows().main);
            EXPECT_TRUE(tile->isVisible());
            // x picks the left edge and y the top, so tile (2, 3) sits at (164, 302).
            EXPECT_EQ(tile->geometry(), QRect(starts[x - 1], starts[y - 1], 128, 128));
            const qsizetype at = stack.indexOf(tile);
            EXPECT_GT(at, backdropAt);
            EXPECT_LT(at, templateAt);
        }
    }
}

TEST(MainWindowForm, EveryTileHasTheTemplatesFontTextColourAndCentring) {
    // The template's font is the reference that every tile must match.
    const QFont templateFont = labelOf(标签1)->font();
    ASSERT_FALSE(templateFont.families().isEmpty());
    EXPECT_EQ(templateFont.families().first().toStdString(), "微软雅黑");
    EXPECT_EQ(templateFont.weight(), QFont::Bold);
    EXPECT_EQ(templateFont.pixelSize(), 52);
    EXPECT_FALSE(templateFont.italic());
    EXPECT_FALSE(templateFont.underline());
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            SCOPED_TRACE(testing::Message() << "tile (" << x << ", " << y << ")");
            TileLabel* tile = labelOf(tileGrid->at(x, y));
            EXPECT_EQ(tile->font(), templateFont);
            // Families are compared on their own as well, so a mismatch there is reported
            // separately.
            EXPECT_EQ(tile->font().families(), templateFont.families());
            EXPECT_EQ(tile->palette().color(QPalette::WindowText), kTextColour);
            EXPECT_EQ(tile->alignment(), Qt::AlignCenter);
            EXPECT_FALSE(tile->wordWrap());
            EXPECT_TRUE(tile->autoFillBackground());
        }
    }
}

TEST(MainWindowForm, TilesShowTheBoardsCaptionsAndColours) {
    const GameBoard& board = *windows().board;
    int captioned = 0;
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            SCOPED_TRACE(testing::Message() << "tile (" << x << ", " << y << ")");
            const std::int32_t value = board.cells->at(x, y);
            TileLabel* tile = labelOf(tileGrid->at(x, y));
            // Empty cells show no caption and take palette entry 1; a nonzero value uses the entry
            // of its own value.
            if (value == 0) {
                EXPECT_EQ(tile->text().toStdString(), "");
                EXPECT_EQ(tile->background(), qColour(board.palette->at(1)));
            } else {
                ++captioned;
                EXPECT_TRUE(value == 2 || value == 4) << value;
                EXPECT_EQ(tile->text().toStdString(), std::to_string(value));
                EXPECT_EQ(tile->background(), qColour(board.palette->at(value)));
            }
        }
    }
    // A fresh board shows exactly two numbered tiles, each a 2 or a 4.
    EXPECT_EQ(captioned, 2);
}

// Whether any pixel of the image has the colour.
bool shows(const QImage& image, QColor colour) {
    // Scans row by row and stops at the first match; an empty image shows nothing.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST(MainWindowForm, WindowPaintsBackdropTileColoursAndCaptions) {
    // Renders the window offscreen at its client size, so pixel positions match widget
    // coordinates.
    const QImage picture = windows().main->grab().toImage();
    ASSERT_EQ(picture.size(), QSize(730, 730));
    // Around and between the tiles.
    for (QPoint gap : {QPoint(12, 365), QPoint(158, 80), QPoint(80, 158), QPoint(715, 715)}) {
        EXPECT_EQ(picture.pixelColor(gap), kBackdrop) << gap.x() << "," << gap.y();
    }
    const GameBoard& board = *windows().board;
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            SCOPED_TRACE(testing::Message() << "tile (" << x << ", " << y << ")");
            const QRect place = labelOf(tileGrid->at(x, y))->geometry();
            const std::int32_t value = board.cells->at(x, y);
            // Sampled two pixels in from the tile's corner, away from its edge and its caption.
            EXPECT_EQ(picture.pixelColor(place.topLeft() + QPoint(2, 2)),
                      qColour(board.palette->at(value == 0 ? 1 : value)));
            // A tile paints the caption colour exactly when its cell holds a value.
            EXPECT_EQ(shows(picture.copy(place), kTextColour), value != 0);
        }
    }
}

}  // namespace
