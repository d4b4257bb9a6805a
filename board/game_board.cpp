// Construction of the board with its palette, and release of its arrays.
#include "board/game_board.h"

#include "shell/toolkit.h"

namespace {

struct PaletteEntry {
    std::int32_t value;
    int red;
    int green;
    int blue;
};

// Entry 1 is the colour of an empty cell; every other entry stays 0.
constexpr PaletteEntry kPaletteEntries[] = {
    {1, 204, 192, 178},  {2, 238, 228, 218},  {4, 236, 224, 200},   {8, 242, 177, 121},
    {16, 245, 149, 99},  {32, 245, 124, 95},  {64, 246, 93, 59},    {128, 237, 206, 113},
    {256, 237, 204, 97}, {512, 237, 200, 80}, {1024, 237, 197, 63}, {2048, 237, 194, 46},
};

}  // namespace

GameBoard::GameBoard()
    : tiles(newOrFatal<TileGrid>(kBoardSize, kBoardSize)),
      cells(newOrFatal<CellGrid>(kBoardSize, kBoardSize)),
      palette(newOrFatal<Palette>(kPaletteSize)) {
    for (const PaletteEntry& entry : kPaletteEntries) {
        palette->at(entry.value) = colourValue(entry.red, entry.green, entry.blue);
    }
}

void GameBoard::release() {
    delete tiles;
    tiles = nullptr;
    delete cells;
    cells = nullptr;
    delete palette;
    palette = nullptr;
}

void GameBoard::bindTiles(TileGrid& tileArray) {
    TileGrid* copy = newOrFatal<TileGrid>(tileArray);
    delete tiles;
    tiles = copy;
    spawnTile();
    spawnTile();
    redraw();
}

void GameBoard::newGame() {
    CellGrid* fresh = newOrFatal<CellGrid>(kBoardSize, kBoardSize);
    delete cells;
    cells = fresh;
    spawnTile();
    spawnTile();
    redraw();
}

void GameBoard::redraw() {
    Toolkit& window = toolkit();
    for (cursorX = 1; cursorX <= kBoardSize; ++cursorX) {
        for (cursorY = 1; cursorY <= kBoardSize; ++cursorY) {
            const std::int32_t value = cells->at(cursorX, cursorY);
            const TileRef tile = tiles->at(cursorX, cursorY);
            if (value == 0) {
                window.setBackgroundColour(tile, palette->at(1));
                window.setCaption(tile, "");
            } else {
                window.setCaption(tile, decimalText(value));
                // The palette ends at 2048; larger tiles share its colour.
                window.setBackgroundColour(
                    tile, palette->at(value < kPaletteSize ? value : kPaletteSize));
            }
        }
    }
}
