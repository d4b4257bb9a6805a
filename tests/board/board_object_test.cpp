// The board object: a new board's members and palette, release giving back exactly its three
// arrays, and operations reaching each other through the operation table, so that a subclass's
// override is what a move, bindTiles or newGame calls.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "board/game_board.h"
#include "tests/board/board_fixture.h"
#include "tests/board/storage_watch.h"

// The board owns raw storage; a copy or move of it would give that storage back twice.
static_assert(!std::is_copy_constructible_v<GameBoard> && !std::is_copy_assignable_v<GameBoard>);
static_assert(!std::is_move_constructible_v<GameBoard> && !std::is_move_assignable_v<GameBoard>);

TEST(BoardObject, NewBoardHasEmptyMembers) {
    GameBoard board;
    ASSERT_NE(board.cells, nullptr);
    ASSERT_NE(board.tiles, nullptr);
    ASSERT_NE(board.palette, nullptr);
    EXPECT_EQ(board.cells->dimensionCount(), 2);
    EXPECT_EQ(board.cells->elementCount(), 25);
    EXPECT_EQ(boardText(*board.cells),
              normalBoard("0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0"));
    EXPECT_EQ(board.tiles->dimensionCount(), 2);
    EXPECT_EQ(board.tiles->elementCount(), 25);
    for (std::int32_t k = 1; k <= 25; ++k) {
        EXPECT_TRUE(board.tiles->element(k).isEmpty()) << "tile " << k;
    }
    EXPECT_EQ(board.cursorX, 0);
    EXPECT_EQ(board.cursorY, 0);
    board.release();
}

TEST(BoardObject, PaletteHoldsTheTwelveColoursAndZeroElsewhere) {
    GameBoard board;
    const Palette& palette = *board.palette;
    ASSERT_EQ(palette.dimensionCount(), 1);
    ASSERT_EQ(palette.length(), 2048);

    std::map<std::int32_t, ColourValue> set;
    for (const PaletteColour& entry : kPaletteTable) {
        set[entry.value] = colourValue(entry.red, entry.green, entry.blue);
    }
    for (std::int32_t v = 1; v <= 2048; ++v) {
        const auto found = set.find(v);
        EXPECT_EQ(palette.at(v), found == set.end() ? 0u : found->second) << "entry " << v;
    }
    for (std::int32_t unset : {3, 6, 1000, 2047}) {
        EXPECT_EQ(palette.at(unset), 0u) << "entry " << unset;
    }
    // Red in the lowest byte, then green, then blue, the top byte 0.
    EXPECT_EQ(palette.at(1), 0x00B2C0CCu);     // 204, 192, 178
    EXPECT_EQ(palette.at(2048), 0x002EC2EDu);  // 237, 194, 46
    board.release();
}

TEST(BoardObjectDeathTest, PaletteHasNoEntryAbove2048) {
    EXPECT_EXIT(GameBoard().palette->at(4096), ::testing::ExitedWithCode(kFatalExitCode),
                R"(array index \[4096\] out of range for array of length 2048)");
}

TEST(BoardObject, ReleaseGivesBackTheThreeArraysButNotTheBoard) {
    GameBoard* board = new GameBoard;
    board->cursorX = 3;
    board->cursorY = 4;
    watchStorage({board->tiles, board->cells, board->palette, board});

    board->release();

    EXPECT_TRUE(storageFreed(0)) << "tiles";
    EXPECT_TRUE(storageFreed(1)) << "cells";
    EXPECT_TRUE(storageFreed(2)) << "palette";
    EXPECT_FALSE(storageFreed(3)) << "the board itself";
    EXPECT_EQ(board->tiles, nullptr);
    EXPECT_EQ(board->cells, nullptr);
    EXPECT_EQ(board->palette, nullptr);
    EXPECT_EQ(board->cursorX, 3);
    EXPECT_EQ(board->cursorY, 4);

    // The owner gives back the board afterwards.
    delete board;
    EXPECT_TRUE(storageFreed(3));
    watchStorage({});
}

namespace {

std::vector<std::string> lineCalls(bool padded) {
    std::vector<std::string> calls;
    for (int line = 1; line <= 5; ++line) {
        calls.push_back("mergeLine");
        if (padded) {
            calls.push_back("padLine");
        }
    }
    calls.push_back("spawnTile");
    calls.push_back("redraw");
    return calls;
}

}  // namespace

TEST(BoardObject, OperationsCallEachOtherThroughTheOperationTable) {
    enum class LineCursor { None, X, Y };
    struct Case {
        const char* name;
        std::function<void(GameBoard&)> run;
        std::vector<std::string> calls;
        LineCursor numbersLines;
    };
    TileGrid grid(kBoardSize, kBoardSize);
    const std::vector<std::string> opening = {"spawnTile", "spawnTile", "redraw"};
    const std::vector<Case> cases = {
        {"moveUp", [](GameBoard& b) { b.moveUp(); }, lineCalls(false), LineCursor::X},
        {"moveDown", [](GameBoard& b) { b.moveDown(); }, lineCalls(true), LineCursor::X},
        {"moveLeft", [](GameBoard& b) { b.moveLeft(); }, lineCalls(false), LineCursor::Y},
        {"moveRight", [](GameBoard& b) { b.moveRight(); }, lineCalls(true), LineCursor::Y},
        {"bindTiles", [&](GameBoard& b) { b.bindTiles(grid); }, opening, LineCursor::None},
        {"newGame", [](GameBoard& b) { b.newGame(); }, opening, LineCursor::None},
        {"checkStatus", [](GameBoard& b) { b.checkStatus(); }, {}, LineCursor::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpyBoard spy;
        // One tile in the centre: every move changes the board.
        *spy.cells = parseBoard("0 0 0 0 0 / 0 0 0 0 0 / 0 0 2 0 0 / 0 0 0 0 0 / 0 0 0 0 0");
        GameBoard& board = spy;
        c.run(board);
        EXPECT_EQ(spy.calls, c.calls);
        if (c.numbersLines != LineCursor::None) {
            // While a line is merged, the cursor that numbers the lines holds its number.
            ASSERT_EQ(spy.cursorsAtMerge.size(), 5u);
            for (int line = 1; line <= 5; ++line) {
                const auto [x, y] = spy.cursorsAtMerge[line - 1];
                EXPECT_EQ(c.numbersLines == LineCursor::X ? x : y, line);
            }
        }
        spy.release();
    }
}
