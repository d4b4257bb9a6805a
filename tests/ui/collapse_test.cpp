// The collapsing exit: the window's size and place written step by step, height first, the end
// of the program with code 0, windows that keep a minimum size, and which controls start it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/ui/toolkit_fixture.h"
#include "ui/input.h"

namespace {

// One geometry write to the main window, kept in the order made so the test can check that the
// height steps come before the width steps.
struct GeometryWrite {
    char property;  // 'L'eft, 'T'op, 'W'idth or 'H'eight
    int value;
    friend bool operator==(const GeometryWrite&, const GeometryWrite&) = default;
};

void PrintTo(const GeometryWrite& write, std::ostream* out) {
    *out << write.property << '=' << write.value;
}

// Notes every geometry write made to the main window.
class GeometryLog : public RecordingToolkit {
public:
    // Each override notes the write and then forwards it, so the recording toolkit still holds the
    // geometry that later checks read.
    void setLeft(TileRef c, int value) override {
        note(c, 'L', value);
        RecordingToolkit::setLeft(c, value);
    }
    void setTop(TileRef c, int value) override {
        note(c, 'T', value);
        RecordingToolkit::setTop(c, value);
    }
    void setWidth(TileRef c, int value) override {
        note(c, 'W', value);
        RecordingToolkit::setWidth(c, value);
    }
    void setHeight(TileRef c, int value) override {
        note(c, 'H', value);
        RecordingToolkit::setHeight(c, value);
    }
    // A move counts as a left write followed by a top write, so the expected list is the same
    // whether the code moves the window or sets each side.
    void move(TileRef c, int left, int top) override {
        note(c, 'L', left);
        note(c, 'T', top);
        RecordingToolkit::move(c, left, top);
    }

    std::vector<GeometryWrite> writes;

private:
    // Only writes to the main window are kept; geometry given to any other control is ignored.
    void note(TileRef control, char property, int value) {
        if (control == mainWindow) {
            writes.push_back({property, value});
        }
    }
};

using CollapseTest = ToolkitTest<GeometryLog>;

struct Corner {
    int left;
    int top;
};

void PrintTo(const Corner& corner, std::ostream* out) {
    *out << "(" << corner.left << ", " << corner.top << ")";
}

class CollapseFromTest : public CollapseTest, public ::testing::WithParamInterface<Corner> {};

}  // namespace

TEST_P(CollapseFromTest, HeightStepsThenWidthStepsToTwoByTwo) {
    const auto [left, top] = GetParam();
    loadBareWindow(left, top, 730, 730);
    // Drops the writes loadBareWindow made, so only the collapse's own writes are compared.
    tk.writes.clear();

    EXPECT_EQ(exitCodeOf([] { collapseAndExit(mainWindow); }), 0);
    EXPECT_EQ(tk.exitCode, 0);

    std::vector<GeometryWrite> expected;
    // Each step takes 4 from the size and adds 2 to the corner, so the centre stays where it is.
    // 182 steps take 730 to 730 - 728 = 2 and move the corner by 364.
    for (int step = 1; step <= 182; ++step) {
        expected.push_back({'H', 730 - 4 * step});
        expected.push_back({'T', top + 2 * step});
    }
    for (int step = 1; step <= 182; ++step) {
        expected.push_back({'W', 730 - 4 * step});
        expected.push_back({'L', left + 2 * step});
    }
    EXPECT_EQ(tk.writes, expected);
    EXPECT_EQ(std::tuple(tk.left(mainWindow), tk.top(mainWindow), tk.width(mainWindow),
                         tk.height(mainWindow)),
              std::tuple(left + 364, top + 364, 2, 2));
}

INSTANTIATE_TEST_SUITE_P(Places, CollapseFromTest,
                         ::testing::Values(Corner{595, 87}, Corner{0, 0}, Corner{35, -32}),
                         [](const auto& info) {
                             const auto number = [](int n) {
                                 return (n < 0 ? "Minus" : "") + std::to_string(n < 0 ? -n : n);
                             };
                             return "Left" + number(info.param.left) + "Top" +
                                    number(info.param.top);
                         });

TEST_F(CollapseTest, WindowKeepingAMinimumSizeStillEndsTheProgram) {
    // Minimums of 730 and 1000 leave the window no room to shrink, yet the program must still end
    // with code 0.
    for (int minimum : {3, 100, 730, 1000}) {
        SCOPED_TRACE("minimum " + std::to_string(minimum));
        tk.minimumWindowSize = minimum;
        loadBareWindow(595, 87, 730, 730);

        EXPECT_EQ(exitCodeOf([] { collapseAndExit(mainWindow); }), 0);
        // The window ends at its minimum both ways.
        EXPECT_EQ(tk.height(mainWindow), minimum);
        EXPECT_EQ(tk.width(mainWindow), minimum);
    }
}

// Each tile's collapse must end with the corner at 595 + 364 = 959 and 87 + 364 = 451.
TEST_F(CollapseTest, RightButtonOverAnyTileCollapsesAndEnds) {
    startProgram();
    std::vector<TileRef> tiles;
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            tiles.push_back(tileGrid->at(x, y));
        }
    }
    for (const TileRef& tile : tiles) {
        SCOPED_TRACE("tile " + std::to_string(tile.control));
        // Each collapse leaves the window at 2 by 2, so its place and size are reset before the
        // next tile.
        tk.move(mainWindow, 595, 87);
        tk.setWidth(mainWindow, 730);
        tk.setHeight(mainWindow, 730);
        EXPECT_EQ(exitCodeOf([&] { tk.releaseRightButtonOver(tile); }), 0);
        EXPECT_EQ(std::tuple(tk.left(mainWindow), tk.top(mainWindow), tk.width(mainWindow),
                             tk.height(mainWindow)),
                  std::tuple(959, 451, 2, 2));
    }
}

TEST_F(CollapseTest, RightButtonOverTheBackdropDoesNothing) {
    startProgram();
    tk.writes.clear();

    // 标签2 is no tile. exitCodeOf gives no value when nothing ended the program, and theBoard is
    // still set afterwards.
    EXPECT_EQ(exitCodeOf([&] { tk.releaseRightButtonOver(标签2); }), std::nullopt);
    EXPECT_TRUE(tk.writes.empty());
    EXPECT_FALSE(tk.exitCode.has_value());
    EXPECT_NE(theBoard, nullptr);
}
