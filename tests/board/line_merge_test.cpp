// The merge rule on one line: mergeValues keeps the values with zeros dropped and equal neighbours
// merged pairwise from the first position, marking the sums; mergeLine leaves a line so,
// padLine puts zeros in front up to five values; none touches the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/board/board_fixture.h"

namespace {

struct LineCase {
    const char* given;
    const char* merged;
    const char* padded;
    // The values mergeValues keeps, a sum marked with *.
    const char* sums;
};

std::string sumsText(const MergedLine& merge) {
    std::string text;
    for (std::int32_t k = 0; k < merge.count; ++k) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(merge.values[k]);
        if (merge.merged[k]) {
            text += '*';
        }
    }
    return text;
}

const std::vector<LineCase> kLineCases = {
    {"2 2 2 0 0", "4 2", "0 0 0 4 2", "4* 2"},
    {"2 2 2 2 0", "4 4", "0 0 0 4 4", "4* 4*"},
    {"4 4 8 0 0", "8 8", "0 0 0 8 8", "8* 8"},
    {"0 2 0 2 4", "4 4", "0 0 0 4 4", "4* 4"},
    {"2 2 2 2 2", "4 4 2", "0 0 4 4 2", "4* 4* 2"},
    {"2 2 4 4 8", "4 8 8", "0 0 4 8 8", "4* 8* 8"},
    {"8 4 2 2 0", "8 4 4", "0 0 8 4 4", "8 4 4*"},
    {"4 0 4 0 4", "8 4", "0 0 0 8 4", "8* 4"},
    {"2 0 0 0 2", "4", "0 0 0 0 4", "4*"},
    {"1024 1024 0 0 0", "2048", "0 0 0 0 2048", "2048*"},
    {"2 4 8 16 32", "2 4 8 16 32", "2 4 8 16 32", "2 4 8 16 32"},
    {"0 0 0 0 0", "", "0 0 0 0 0", ""},
    {"2048 2048 0 0 0", "4096", "0 0 0 0 4096", "4096*"},
    {"0 0 0 0 8", "8", "0 0 0 0 8", "8"},
    {"4 4 4 4 0", "8 8", "0 0 0 8 8", "8* 8*"},
};

}  // namespace

using LineMerge = BoardTest;

TEST_F(LineMerge, MergesFromTheFrontAndPadsAtTheFront) {
    setCells(board, "2 2 0 4 8 / 0 2 2 0 0 / 4 0 0 0 4 / 8 8 8 8 8 / 0 0 0 0 2");
    board.cursorX = 7;
    board.cursorY = -2;
    const CellGrid cells = *board.cells;
    const TileGrid tiles = *board.tiles;
    const Palette palette = *board.palette;

    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.given);
        Line line = parseLine(c.given);
        EXPECT_EQ(sumsText(mergeValues(line)), c.sums);
        board.mergeLine(line);
        EXPECT_EQ(lineText(line), c.merged);
        board.padLine(line);
        EXPECT_EQ(lineText(line), c.padded);
    }

    EXPECT_EQ(*board.cells, cells);
    EXPECT_EQ(*board.tiles, tiles);
    EXPECT_EQ(*board.palette, palette);
    EXPECT_EQ(board.cursorX, 7);
    EXPECT_EQ(board.cursorY, -2);
    EXPECT_TRUE(recording.writeLog.empty());
    EXPECT_EQ(recording.reseedCount, 0);
}
