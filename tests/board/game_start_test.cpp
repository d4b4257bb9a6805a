// Redraw and game start: redraw writes every tile's caption and colour in a fixed order from the
// cells and the palette; bindTiles keeps its own copy of the tiles and opens a game; newGame
// throws the old values away and opens a game with two tiles.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/board/board_fixture.h"

namespace {

// A tile's colour from the palette table; values above 2048 take 2048's.
ColourValue colourOf(std::int32_t value) {
    static const std::map<std::int32_t, ColourValue> colours = [] {
        std::map<std::int32_t, ColourValue> table;
        for (const PaletteColour& entry : kPaletteTable) {
            table[entry.value] = colourValue(entry.red, entry.green, entry.blue);
        }
        return table;
    }();
    return colours.at(value == 0 ? 1 : value > 2048 ? 2048 : value);
}

// The writes of one redraw, as the recording toolkit logs them.
std::vector<std::string> redrawLog(const TileGrid& tiles, const CellGrid& cells) {
    std::vector<std::string> log;
    for (std::int32_t x = 1; x <= kBoardSize; ++x) {
        for (std::int32_t y = 1; y <= kBoardSize; ++y) {
            const std::int32_t value = cells.at(x, y);
            const std::string ref = tileRefText(tiles.at(x, y));
            const std::string colour = "colour " + ref + " " + std::to_string(colourOf(value));
            if (value == 0) {
                log.push_back(colour);
                log.push_back("caption " + ref + " ");
            } else {
                log.push_back("caption " + ref + " " + std::to_string(value));
                log.push_back(colour);
            }
        }
    }
    return log;
}

}  // namespace

class GameStart : public BoardTest {
protected:
    // Every tile control shows its cell: the value's caption on its colour, or no caption on the
    // empty cell's colour.
    void expectTilesShow(const CellGrid& cells) {
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            for (std::int32_t y = 1; y <= kBoardSize; ++y) {
                SCOPED_TRACE("tile (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                const RecordedControl& tile = recording.control(grid.at(x, y));
                const std::int32_t value = cells.at(x, y);
                EXPECT_EQ(tile.caption, value == 0 ? "" : std::to_string(value));
                EXPECT_EQ(tile.background, colourOf(value));
            }
        }
    }

    // Two tiles, each a 2 or a 4, and nothing else.
    static void expectOpeningBoard(const CellGrid& cells) {
        int tiles = 0;
        for (std::int32_t k = 1; k <= cells.elementCount(); ++k) {
            if (cells.element(k) != 0) {
                ++tiles;
                EXPECT_TRUE(cells.element(k) == 2 || cells.element(k) == 4) << cells.element(k);
            }
        }
        EXPECT_EQ(tiles, 2) << boardText(cells);
    }
};

TEST_F(GameStart, RedrawWritesCaptionsAndColoursInBoardOrder) {
    // 4096 has no palette entry and takes 2048's colour.
    setCells(board,
             "0 2 4 8 16 / 32 64 128 256 512 / 1024 2048 4096 0 2 / 0 0 0 0 0 / 4 8 16 32 0");
    const CellGrid cells = *board.cells;
    const std::vector<std::string> once = redrawLog(grid, cells);
    ASSERT_EQ(once.size(), 50u);

    board.redraw();
    EXPECT_EQ(recording.writeLog, once);
    expectTilesShow(cells);

    // Nothing changed, yet every tile is written again.
    board.redraw();
    EXPECT_EQ(recording.writeLog.size(), 100u);
    EXPECT_EQ(std::vector<std::string>(recording.writeLog.begin() + 50, recording.writeLog.end()),
              once);
    EXPECT_EQ(*board.cells, cells);
}

TEST_F(GameStart, BindTilesKeepsItsOwnCopyAndOpensTheFirstGame) {
    GameBoard fresh;
    recording.scriptDraws({1, 1, 1, 5, 2, 2});
    fresh.bindTiles(grid);

    EXPECT_EQ(boardText(*fresh.cells),
              normalBoard("2 0 0 0 0 / 0 0 0 0 4 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0"));
    EXPECT_EQ(recording.writeLog, redrawLog(grid, *fresh.cells));
    expectTilesShow(*fresh.cells);

    // The caller's grid changes afterwards: the board keeps painting the tiles it was given.
    const TileGrid given = grid;
    for (std::int32_t x = 1; x <= kBoardSize; ++x) {
        for (std::int32_t y = 1; y <= kBoardSize; ++y) {
            grid.at(x, y) = given.at(kBoardSize + 1 - x, kBoardSize + 1 - y);
        }
    }
    EXPECT_NE(fresh.tiles, &grid);
    EXPECT_EQ(*fresh.tiles, given);
    recording.clearWriteLog();
    fresh.redraw();
    EXPECT_EQ(recording.writeLog, redrawLog(given, *fresh.cells));
    fresh.release();
}

TEST_F(GameStart, NewGameLeavesNothingOfTheOldGame) {
    setCells(
        board,
        "2 4 8 16 32 / 4 8 16 32 64 / 8 16 2048 64 128 / 16 32 64 128 256 / 32 64 128 256 4096");
    const Palette palette = *board.palette;
    recording.scriptDraws({3, 3, 1, 3, 3, 2, 4, 2});

    board.newGame();

    EXPECT_EQ(boardText(*board.cells),
              normalBoard("0 0 0 0 0 / 0 0 0 0 0 / 0 0 2 0 0 / 0 4 0 0 0 / 0 0 0 0 0"));
    EXPECT_EQ(recording.writeLog, redrawLog(grid, *board.cells));
    expectTilesShow(*board.cells);
    EXPECT_EQ(*board.tiles, grid);
    EXPECT_EQ(*board.palette, palette);
}

TEST_F(GameStart, EveryNewGameOpensWithTwoTilesOfTwoOrFour) {
    recording.useRealRandomAfterScript();
    for (int game = 0; game < 500; ++game) {
        setCells(board, "4 4 4 4 4 / 4 4 4 4 4 / 4 4 4 4 4 / 4 4 4 4 4 / 4 4 4 4 4");
        recording.clearWriteLog();
        board.newGame();
        expectOpeningBoard(*board.cells);
        EXPECT_EQ(recording.writeLog.size(), 50u);
        if (HasFailure()) {
            break;
        }
    }
    expectTilesShow(*board.cells);
}
