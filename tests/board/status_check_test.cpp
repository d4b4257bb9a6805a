// The status check: a column-by-column scan where an empty cell or a vertical pair means Playing
// and an exact 2048 means Won, whichever comes first; then horizontal pairs, which can only turn
// Lost into Playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/board/board_fixture.h"

namespace {

const char* const kFullNoPairs =
    "2 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512";

const char* statusName(GameStatus status) {
    switch (status) {
        case Playing:
            return "Playing";
        case Lost:
            return "Lost";
        case Won:
            return "Won";
    }
    return "?";
}

}  // namespace

using StatusCheck = BoardTest;

TEST_F(StatusCheck, TheColumnScanDecidesFirst) {
    struct Case {
        const char* board;
        GameStatus status;
    };
    const std::vector<Case> cases = {
        {kFullNoPairs, Lost},
        {"2 4 8 16 32 / 4 8 16 32 64 / 8 16 2048 64 128 / 16 32 64 128 256 / 32 64 128 256 512",
         Won},
        {"4096 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512",
         Lost},
        {"2 4 2 4 2 / 4 2 4 2 4 / 2 4 2 4 2 / 4 2 4 2 4 / 8 8 2 4 2", Playing},
        {"2 2048 4 8 16 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 0 64 128 256 512",
         Playing},
        {"4 2048 0 0 0 / 4 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0", Playing},
        {"2048 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0", Won},
        {"0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0", Playing},
        {"8 8 8 8 8 / 8 8 8 8 8 / 8 8 8 8 8 / 8 8 8 8 8 / 8 8 8 8 8", Playing},
        {"2048 2048 2048 2048 2048 / 2048 2048 2048 2048 2048 / 2048 2048 2048 2048 2048 / "
         "2048 2048 2048 2048 2048 / 2048 2048 2048 2048 2048",
         Won},
        // The only pair stands in a column.
        {"2 4 2 4 2 / 4 2 4 2 4 / 2 4 2 4 2 / 8 2 4 2 4 / 8 4 2 4 2", Playing},
        // Read row by row the empty cell comes first; column by column the 2048 does.
        {"2 0 0 0 0 / 4 0 0 0 0 / 2048 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0", Won},
        // A pair in the last row, met only by the second scan, after the 2048.
        {"2 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 2048 2048",
         Won},
        {"2 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 4096",
         Lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        setCells(board, c.board);
        EXPECT_STREQ(statusName(board.checkStatus()), statusName(c.status));
        // Reads only: the cells stay and a second call agrees.
        EXPECT_EQ(boardText(*board.cells), normalBoard(c.board));
        EXPECT_STREQ(statusName(board.checkStatus()), statusName(c.status));
    }
}

// A full board without pairs is Won with a 2048 in any cell, and Lost with a 4096 in any cell.
TEST_F(StatusCheck, OnlyAnExact2048Wins) {
    for (std::int32_t x = 1; x <= kBoardSize; ++x) {
        for (std::int32_t y = 1; y <= kBoardSize; ++y) {
            SCOPED_TRACE("cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");
            setCells(board, kFullNoPairs);
            board.cells->at(x, y) = 2048;
            EXPECT_STREQ(statusName(board.checkStatus()), "Won");
            board.cells->at(x, y) = 4096;
            EXPECT_STREQ(statusName(board.checkStatus()), "Lost");
        }
    }
}
