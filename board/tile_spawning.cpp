// A new tile, 2 or 4 with equal odds, on a random empty cell. Occupied cells are drawn again,
// so the choice is uniform over the empty cells.
#include "board/game_board.h"
#include "shell/toolkit.h"

namespace {

bool hasEmptyCell(const CellGrid& cells) {
    for (std::int32_t x = 1; x <= kBoardSize; ++x) {
        for (std::int32_t y = 1; y <= kBoardSize; ++y) {
            if (cells.at(x, y) == 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void GameBoard::spawnTile() {
    Toolkit& random = toolkit();
    random.reseedRandom();
    // Redrawing on a full board would never end.
    if (!hasEmptyCell(*cells)) {
        return;
    }

    std::int32_t column = 0;
    std::int32_t row = 0;
    do {
        column = random.drawRandom(1, kBoardSize);
        row = random.drawRandom(1, kBoardSize);
    } while (cells->at(column, row) != 0);

    cells->at(column, row) = random.drawRandom(1, 2) == 1 ? 2 : 4;
}
