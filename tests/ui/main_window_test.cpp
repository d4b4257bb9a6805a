// The main window's creation handler on the recording toolkit: the window's place on the screen,
// its form, its rounded shape, the backdrop and the layout of the 25 tiles.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/ui/toolkit_fixture.h"
#include "ui/window_shape.h"

namespace {

// The primary screen's top-left corner and size, and where the window must land.
struct Placement {
    int screenLeft;
    int screenTop;
    int screenWidth;
    int screenHeight;
    // left and top are where the window must land: the screen's corner plus half the spare width
    // and a quarter of the spare height, each truncated toward zero; for 1920 x 1080, (1920 − 730)
    // / 2 = 595 and (1080 − 730) / 4 = 87.5, so 87.
    int left;
    int top;
};

// Lets failure messages name the screen by its size and corner instead of dumping the struct's
// bytes.
void PrintTo(const Placement& p, std::ostream* out) {
    *out << p.screenWidth << " x " << p.screenHeight << " at (" << p.screenLeft << ", "
         << p.screenTop << ")";
}

// ProgramTest supplies the recording toolkit `tk` and `startProgram`; the parameter supplies the
// screen.
class PlacementTest : public ProgramTest, public ::testing::WithParamInterface<Placement> {};

// The left of each column and the top of each row: 26, then steps of 138, a 128-pixel tile plus a
// 10-pixel gap.
constexpr int kTileStarts[] = {26, 164, 302, 440, 578};

}  // namespace

TEST_P(PlacementTest, CentredAcrossAQuarterOfTheFreeHeightDown) {
    const Placement& placement = GetParam();
    // The screen is set before start-up because the window is placed by its creation handler;
    // setting it afterwards would leave the window where the default screen put it.
    tk.setScreenOrigin(placement.screenLeft, placement.screenTop);
    tk.setScreenSize(placement.screenWidth, placement.screenHeight);
    startProgram();

    EXPECT_EQ(tk.left(mainWindow), placement.left);
    EXPECT_EQ(tk.top(mainWindow), placement.top);
    // The size stays 730 × 730 whatever the screen, even on 800 × 600, where the top goes
    // negative.
    EXPECT_EQ(tk.width(mainWindow), 730);
    EXPECT_EQ(tk.height(mainWindow), 730);
}

// 87.5 and -32.5 are truncated toward zero before the screen's corner is added. A primary
// monitor right of, left of or below another keeps the window on itself.
INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest,
                         ::testing::Values(Placement{0, 0, 1920, 1080, 595, 87},
                                           Placement{0, 0, 1366, 768, 318, 9},
                                           Placement{0, 0, 800, 600, 35, -32},
                                           Placement{1280, 0, 1920, 1080, 1875, 87},
                                           Placement{-1366, 0, 1366, 768, -1048, 9},
                                           Placement{0, 1080, 800, 600, 35, 1048}),
                         [](const auto& info) {
                             const Placement& p = info.param;
                             // Test names may hold only letters, digits and underscores, so a
                             // negative coordinate is spelled with a leading "m".
                             const auto coordinate = [](int value) {
                                 return std::string(value < 0 ? "m" : "")
                                     .append(std::to_string(value < 0 ? -value : value));
                             };
                             // For example, 1366 × 768 at (−1366, 0) is named "1366x768atm1366_0".
                             return std::to_string(p.screenWidth) + "x" +
                                    std::to_string(p.screenHeight) + "at" +
                                    coordinate(p.screenLeft) + "_" + coordinate(p.screenTop);
                         });

TEST_F(ProgramTest, TwentyFiveClonesLaidOutColumnByColumn) {
    startProgram();

    // The form's two controls, the tile template and the backdrop, plus the 25 clones.
    EXPECT_EQ(tk.controlsOf(mainWindow.window).size(), 27u);
    // The template itself stays hidden; only its clones are shown.
    EXPECT_FALSE(tk.control(标签1).visible);
    std::set<std::uint32_t> identities;
    std::uint32_t previous = 0;
    // x is the column and y the row, both counted from 1 as `tileGrid->at` takes them.
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            SCOPED_TRACE("tile (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            const TileRef ref = tileGrid->at(x, y);
            ASSERT_TRUE(tk.hasControl(ref));
            const RecordedControl& tile = tk.control(ref);
            EXPECT_EQ(ref.window, mainWindow.window);
            EXPECT_EQ(tile.clonedFrom, 标签1);
            EXPECT_TRUE(tile.visible);
            EXPECT_EQ(tile.left, kTileStarts[x - 1]);
            EXPECT_EQ(tile.top, kTileStarts[y - 1]);
            EXPECT_EQ(tile.width, 128);
            EXPECT_EQ(tile.height, 128);
            // Made column by column, each column from the top down.
            EXPECT_GT(ref.control, previous);
            previous = ref.control;
            identities.insert(ref.control);
        }
    }
    EXPECT_EQ(identities.size(), 25u);
    // No clone reuses the identity of the template or of the backdrop.
    EXPECT_EQ(identities.count(标签1.control) + identities.count(标签2.control), 0u);
    // The board holds its own copy of the grid.
    ASSERT_NE(theBoard->tiles, tileGrid);
    EXPECT_EQ(*theBoard->tiles, *tileGrid);
}

// The clone contract of every toolkit, as the recording toolkit keeps it.
TEST_F(ProgramTest, ACloneTakesTheFormsSettingsAndTheSourcesPlaceAndSizeNow) {
    startProgram();
    // The source is moved and resized after start-up, so the clone must take its current place and
    // width, while its caption and height still come from the form, not from the "written"
    // caption.
    tk.move(标签1, 210, 220);
    tk.setWidth(标签1, 90);
    tk.setCaption(标签1, "written");
    const RecordedControl& copy = tk.control(tk.clone(标签1));
    EXPECT_FALSE(copy.visible);
    EXPECT_EQ(copy.caption, tk.control(标签1).form.caption);
    EXPECT_EQ((std::vector<int>{copy.left, copy.top, copy.width, copy.height}),
              (std::vector<int>{210, 220, 90, tk.control(标签1).form.height}));
}

TEST_F(ProgramTest, BoardDeclaredAsTheTileGridRowByRow) {
    startProgram();

    ASSERT_EQ(tk.boards.size(), 1u);
    // Boards are recorded per window; exactly one, on the main window.
    const RecordedBoard& board = tk.boards.at(mainWindow.window);
    EXPECT_EQ(board.columns, kBoardSize);
    ASSERT_EQ(board.cells.size(), static_cast<std::size_t>(kBoardSize * kBoardSize));
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            // Cells are stored row by row, index (y − 1) × 5 + (x − 1): tile (2, 1) is cell 1,
            // tile (1, 2) is cell 5.
            EXPECT_EQ(board.cells[(y - 1) * kBoardSize + (x - 1)], tileGrid->at(x, y))
                << "cell (" << x << ", " << y << ")";
        }
    }
}

TEST_F(ProgramTest, CornersOfTheGridAndTheBackdrop) {
    startProgram();

    const RecordedControl& topLeft = tk.control(tileGrid->at(1, 1));
    const RecordedControl& topRight = tk.control(tileGrid->at(5, 1));
    const RecordedControl& bottomLeft = tk.control(tileGrid->at(1, 5));
    EXPECT_EQ(std::pair(topLeft.left, topLeft.top), std::pair(26, 26));
    EXPECT_EQ(std::pair(topRight.left, topRight.top), std::pair(578, 26));
    EXPECT_EQ(std::pair(bottomLeft.left, bottomLeft.top), std::pair(26, 578));
    // Neighbours stand 10 pixels apart.
    EXPECT_EQ(tk.control(tileGrid->at(2, 1)).left - (topLeft.left + topLeft.width), 10);

    EXPECT_TRUE(tk.control(标签2).visible);
    // The backdrop is the one visible form control, and the test pins its colour.
    EXPECT_EQ(tk.control(标签2).background, colourValue(194, 184, 169));
}

TEST(MainWindowForm, StoredSettings) {
    const WindowForm& form = mainWindowForm();
    EXPECT_EQ(form.title, "Ulvreth_2048");
    EXPECT_EQ(std::pair(form.width, form.height), std::pair(730, 730));
    EXPECT_TRUE(form.centredAtCreation);
    EXPECT_TRUE(form.frameless);
    EXPECT_TRUE(form.alwaysOnTop);
    EXPECT_TRUE(form.dragAnywhere);
    EXPECT_EQ(form.onCreated, setUpMainWindow);

    // Top of the stacking order first: the hidden template above the backdrop.
    ASSERT_EQ(form.controls.size(), 2u);
    const ControlForm& tileTemplate = form.controls[0];
    EXPECT_EQ(tileTemplate.name, "标签1");
    // Each form control's id is the same control number its reference in the program carries.
    EXPECT_EQ(tileTemplate.id, 标签1.control);
    EXPECT_EQ(
        std::tuple(tileTemplate.left, tileTemplate.top, tileTemplate.width, tileTemplate.height),
        std::tuple(16, 16, 128, 128));
    EXPECT_FALSE(tileTemplate.visible);
    EXPECT_EQ(tileTemplate.caption, "2048");
    ASSERT_TRUE(tileTemplate.font.has_value());
    ASSERT_FALSE(tileTemplate.font->families.empty());
    // Only the first family in the list is checked; any fallbacks after it are free.
    EXPECT_EQ(tileTemplate.font->families.front(), "微软雅黑");
    EXPECT_EQ(tileTemplate.font->weight, 700);
    EXPECT_EQ(tileTemplate.font->pixelHeight, 52);
    EXPECT_FALSE(tileTemplate.font->italic);
    EXPECT_FALSE(tileTemplate.font->underline);
    EXPECT_EQ(tileTemplate.textColour, colourValue(0, 136, 255));
    EXPECT_TRUE(tileTemplate.centred);
    // Only the template carries a right-button release handler; the backdrop has none.
    EXPECT_NE(tileTemplate.onRightButtonReleased, nullptr);

    const ControlForm& backdrop = form.controls[1];
    EXPECT_EQ(backdrop.name, "标签2");
    EXPECT_EQ(backdrop.id, 标签2.control);
    EXPECT_EQ(std::tuple(backdrop.left, backdrop.top, backdrop.width, backdrop.height),
              std::tuple(0, 0, 730, 730));
    EXPECT_TRUE(backdrop.visible);
    EXPECT_EQ(backdrop.caption, "");
    EXPECT_FALSE(backdrop.font.has_value());
    EXPECT_EQ(backdrop.textColour, colourValue(0, 0, 0));
    EXPECT_EQ(backdrop.onRightButtonReleased, nullptr);
}

TEST_F(ProgramTest, StartUpRoundsTheWindowOnceWithANineByNineCorner) {
    startProgram();

    ASSERT_EQ(tk.shapes.size(), 1u);
    const RecordedShape& shape = tk.shapes[0];
    // The shape goes to the platform's own window handle, not to the toolkit's reference.
    EXPECT_EQ(shape.window, tk.nativeHandle(mainWindow));
    // Right and bottom are one pixel past the 730-pixel window, 731, with a 9 × 9 corner.
    EXPECT_EQ(std::tuple(shape.right, shape.bottom, shape.cornerWidth, shape.cornerHeight),
              std::tuple(731, 731, 9, 9));
}

TEST_F(ProgramTest, RoundingReachesOnePixelBeyondTheWindowWherever) {
    // The shape is in the window's own coordinates, whatever its place on the screen.
    loadBareWindow(-40, 300, 301, 200);
    roundWindowCorners(tk.nativeHandle(mainWindow), 15);

    ASSERT_EQ(tk.shapes.size(), 1u);
    const RecordedShape& shape = tk.shapes[0];
    EXPECT_EQ(std::tuple(shape.right, shape.bottom, shape.cornerWidth, shape.cornerHeight),
              std::tuple(302, 201, 15, 15));
}
