// Start-up and shutdown on the recording toolkit: the order of the entry's steps, the first game
// as it stands when the event loop starts, and the exit clean-up on both ways of ending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/board_text.h"
#include "tests/ui/toolkit_fixture.h"

namespace {

// Notes each lifetime call the entry makes and what the game looked like at that moment.
class LifecycleProbe : public RecordingToolkit {
public:
    void registerAtExit(ExitRoutine routine) override {
        calls.push_back("registerAtExit");
        registered.push_back(routine);
        RecordingToolkit::registerAtExit(routine);
    }

    TileRef loadWindow(const WindowForm& form) override {
        calls.push_back("loadWindow");
        globalsBuiltBeforeLoad = theBoard != nullptr && tileGrid != nullptr && filledTiles() == 0;
        const TileRef window = RecordingToolkit::loadWindow(form);
        tilesFilledWhenLoaded = filledTiles();
        return window;
    }

    void runEventLoop() override {
        calls.push_back("runEventLoop");
        boardAtLoop = boardText(*theBoard->cells);
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            for (std::int32_t y = 1; y <= kBoardSize; ++y) {
                tilesAtLoop.push_back(control(tileGrid->at(x, y)));
            }
        }
        opacityAtLoop = opacityWrites();
        RecordingToolkit::runEventLoop();
    }

    std::vector<std::string> calls;
    std::vector<ExitRoutine> registered;
    bool globalsBuiltBeforeLoad = false;
    int tilesFilledWhenLoaded = 0;
    std::string boardAtLoop;
    std::vector<RecordedControl> tilesAtLoop;  // column by column
    std::vector<int> opacityAtLoop;

private:
    static int filledTiles() {
        int filled = 0;
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            for (std::int32_t y = 1; y <= kBoardSize; ++y) {
                filled += tileGrid->at(x, y).isEmpty() ? 0 : 1;
            }
        }
        return filled;
    }
};

using StartUpTest = ToolkitTest<LifecycleProbe>;

constexpr const char* kOpeningBoard = "2 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 4";

}  // namespace

TEST_F(StartUpTest, EntryBuildsRegistersLoadsThenRunsTheLoop) {
    startProgram();

    EXPECT_EQ(tk.calls, (std::vector<std::string>{"registerAtExit", "loadWindow", "runEventLoop"}));
    EXPECT_EQ(tk.registered, std::vector<ExitRoutine>{exitCleanUp});
    EXPECT_TRUE(tk.globalsBuiltBeforeLoad);
    // The created handler filled the grid before loadWindow returned.
    EXPECT_EQ(tk.tilesFilledWhenLoaded, 25);
    EXPECT_TRUE(tk.eventLoopRan);
}

TEST_F(StartUpTest, FirstGameIsOnTheTilesWhenTheLoopStarts) {
    startProgram();

    EXPECT_EQ(tk.boardAtLoop, kOpeningBoard);
    ASSERT_EQ(tk.tilesAtLoop.size(), 25u);
    const Palette& palette = *theBoard->palette;
    for (std::size_t i = 0; i < tk.tilesAtLoop.size(); ++i) {
        SCOPED_TRACE("tile " + std::to_string(i) + " in column-by-column order");
        const RecordedControl& tile = tk.tilesAtLoop[i];
        const bool holdsTwo = i == 0;
        const bool holdsFour = i == 24;
        EXPECT_EQ(tile.caption, holdsTwo ? "2" : holdsFour ? "4" : "");
        EXPECT_EQ(tile.background, palette.at(holdsTwo ? 2 : holdsFour ? 4 : 1));
        EXPECT_TRUE(tile.visible);
    }
    // The window is first seen at opacity 2; the rest of the fade runs on its own threads.
    EXPECT_EQ(tk.opacityAtLoop, std::vector<int>{2});
}

TEST_F(StartUpTest, LoopEndingRunsTheCleanUpOnceAndNeverAgain) {
    startProgram();
    tk.finishAfterEventLoop();
    EXPECT_EQ(theBoard, nullptr);
    EXPECT_EQ(tileGrid, nullptr);

    // A later end of the program finds the list empty: these stand-ins stay untouched.
    theBoard = new GameBoard();
    tileGrid = new TileGrid(kBoardSize, kBoardSize);
    GameBoard* const boardAfter = theBoard;
    TileGrid* const gridAfter = tileGrid;
    EXPECT_EQ(exitCodeOf([&] { tk.endProgram(0); }), 0);
    EXPECT_EQ(theBoard, boardAfter);
    EXPECT_EQ(tileGrid, gridAfter);
}

TEST_F(StartUpTest, EndingThroughTheCollapseRunsTheCleanUpOnceWithCodeZero) {
    startProgram();
    const TileRef tile = tileGrid->at(3, 3);

    EXPECT_EQ(exitCodeOf([&] { tk.releaseRightButtonOver(tile); }), 0);
    EXPECT_EQ(tk.exitCode, 0);
    EXPECT_EQ(theBoard, nullptr);
    EXPECT_EQ(tileGrid, nullptr);

    theBoard = new GameBoard();
    GameBoard* const boardAfter = theBoard;
    tk.finishAfterEventLoop();
    EXPECT_EQ(theBoard, boardAfter);
}
