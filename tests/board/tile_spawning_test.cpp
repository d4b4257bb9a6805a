// Tile spawning: one reseed per call, column drawn before row, occupied cells drawn again, a 1
// giving a 2 and a 2 giving a 4; one cell changes and nothing else. With the real generator every
// cell is reached and half the new tiles are 4s.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/board/board_fixture.h"

using TileSpawning = BoardTest;

TEST_F(TileSpawning, PlacesTheDrawnTileOnTheFirstEmptyCellDrawn) {
    struct Case {
        const char* name;
        const char* before;
        std::vector<int> draws;  // column, row, ..., then 1 for a 2 or 2 for a 4
        const char* after;
    };
    const char* const empty = "0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0";
    const std::vector<Case> cases = {
        {"column 3, row 4, a 2",
         empty,
         {3, 4, 1},
         "0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 2 0 0 / 0 0 0 0 0"},
        {"column 4, row 3, a 4",
         empty,
         {4, 3, 2},
         "0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 4 0 / 0 0 0 0 0 / 0 0 0 0 0"},
        {"occupied cells drawn again",
         "0 0 0 0 2 / 0 8 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
         {2, 2, 5, 1, 1, 5, 2},
         "0 0 0 0 2 / 0 8 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 4 0 0 0 0"},
        {"the one empty cell",
         "2 4 8 16 32 / 4 8 16 0 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512",
         {1, 1, 2, 2, 3, 3, 5, 5, 2, 4, 4, 2, 1},
         "2 4 8 16 32 / 4 8 16 2 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int draw : c.draws) {
            recording.scriptDraws({draw});
        }
        recording.drawRanges.clear();
        recording.reseedCount = 0;
        setCells(board, c.before);
        board.cursorX = 9;
        board.cursorY = -4;

        board.spawnTile();

        EXPECT_EQ(boardText(*board.cells), normalBoard(c.after));
        std::vector<std::pair<int, int>> ranges(c.draws.size() - 1, {1, 5});
        ranges.emplace_back(1, 2);
        EXPECT_EQ(recording.drawRanges, ranges);
        EXPECT_EQ(recording.reseedCount, 1);
        EXPECT_EQ(board.cursorX, 9);
        EXPECT_EQ(board.cursorY, -4);
        EXPECT_TRUE(recording.writeLog.empty());
    }
}

// No draw is scripted: a call that drew would end the test program.
TEST_F(TileSpawning, FullBoardIsLeftAsItIs) {
    const char* const full =
        "2 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512";
    setCells(board, full);
    board.spawnTile();
    EXPECT_EQ(boardText(*board.cells), normalBoard(full));
    EXPECT_TRUE(recording.writeLog.empty());
}

// The second opening tile rejects the cell the first one took.
TEST_F(TileSpawning, OpeningTilesNeverShareACell) {
    GameBoard opening;
    recording.scriptDraws({3, 3, 1, 3, 3, 3, 3, 2, 4, 2});
    opening.bindTiles(grid);
    EXPECT_EQ(boardText(*opening.cells),
              normalBoard("0 0 0 0 0 / 0 0 0 0 0 / 0 0 2 0 0 / 0 4 0 0 0 / 0 0 0 0 0"));
    EXPECT_EQ(recording.reseedCount, 2);
    opening.release();
}

// 20000 tiles on an empty board: each cell expects 800 (standard deviation about 28) and the 4s
// 10000 (standard deviation about 71); the bounds lie more than seven deviations out.
TEST_F(TileSpawning, RealGeneratorReachesEveryCellAndGivesHalfFours) {
    recording.useRealRandomAfterScript();
    constexpr int kCalls = 20000;
    CellGrid hits(kBoardSize, kBoardSize);
    int fours = 0;
    for (int call = 0; call < kCalls; ++call) {
        *board.cells = CellGrid(kBoardSize, kBoardSize);
        board.spawnTile();
        int placed = 0;
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            for (std::int32_t y = 1; y <= kBoardSize; ++y) {
                const std::int32_t value = board.cells->at(x, y);
                if (value != 0) {
                    ++placed;
                    ++hits.at(x, y);
                    ASSERT_TRUE(value == 2 || value == 4) << value;
                    fours += value == 4 ? 1 : 0;
                }
            }
        }
        ASSERT_EQ(placed, 1);
    }
    for (std::int32_t x = 1; x <= kBoardSize; ++x) {
        for (std::int32_t y = 1; y <= kBoardSize; ++y) {
            EXPECT_NEAR(hits.at(x, y), kCalls / 25, 200) << "cell (" << x << ", " << y << ")";
        }
    }
    EXPECT_NEAR(fours, kCalls / 2, 600);
    EXPECT_EQ(recording.reseedCount, kCalls);
}
