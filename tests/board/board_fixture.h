// The fixtures the board tests share: a recording toolkit with 25 distinct tile controls (clones
// of one label on a minimal window) bound to a board, and a spy board that records the calls the
// board makes to itself through its operation table.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "board/game_board.h"
#include "tests/support/recording_toolkit.h"
#include "tests/support/board_text.h"

// Records spawnTile, redraw, mergeLine and padLine in call order, with the cursors at the time of
// each line operation; spawnTile and redraw run for real only when asked.
class SpyBoard : public GameBoard {
public:
    std::vector<std::string> calls;
    std::vector<std::pair<std::int32_t, std::int32_t>> cursorsAtMerge;
    bool spawnForReal = false;
    bool redrawForReal = false;

    void spawnTile() override {
        calls.push_back("spawnTile");
        if (spawnForReal) {
            GameBoard::spawnTile();
        }
    }
    void redraw() override {
        calls.push_back("redraw");
        if (redrawForReal) {
            GameBoard::redraw();
        }
    }
    void mergeLine(Line& line) override {
        calls.push_back("mergeLine");
        cursorsAtMerge.emplace_back(cursorX, cursorY);
        GameBoard::mergeLine(line);
    }
    void padLine(Line& line) override {
        calls.push_back("padLine");
        GameBoard::padLine(line);
    }

    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        installToolkit(&recording);
        WindowForm form;
        form.id = 1;
        form.width = 730;
        form.height = 730;
        ControlForm label;
        label.name = "tile";
        label.id = 1;
        label.width = 130;
        label.height = 130;
        label.visible = false;
        form.controls.push_back(label);
        const TileRef window = recording.loadWindow(form);
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            for (std::int32_t y = 1; y <= kBoardSize; ++y) {
                grid.at(x, y) = recording.clone({window.window, 1});
            }
        }
        attachTiles(board);
    }
    void TearDown() override {
        board.release();
        installToolkit(nullptr);
    }

    // Gives the board the fixture's tiles without opening a game.
    void attachTiles(GameBoard& target) { *target.tiles = grid; }
    void setCells(GameBoard& target, const std::string& text) { *target.cells = parseBoard(text); }

    RecordingToolkit recording;
    TileGrid grid{kBoardSize, kBoardSize};
    GameBoard board;
};

// The colours of the tiles, as the game's palette table gives them.
struct PaletteColour {
    std::int32_t value;
    int red;
    int green;
    int blue;
};
inline constexpr PaletteColour kPaletteTable[] = {
    {1, 204, 192, 178},  {2, 238, 228, 218},  {4, 236, 224, 200},   {8, 242, 177, 121},
    {16, 245, 149, 99},  {32, 245, 124, 95},  {64, 246, 93, 59},    {128, 237, 206, 113},
    {256, 237, 204, 97}, {512, 237, 200, 80}, {1024, 237, 197, 63}, {2048, 237, 194, 46},
};
