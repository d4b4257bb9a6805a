// Playing, lost or won. The column-by-column scan decides first: an empty cell or a vertical pair
// met before a 2048 means play goes on even with a 2048 on the board. Horizontal pairs are looked
// at only after that, and can only turn Lost into Playing.
#include "board/game_board.h"

namespace {

// The neighbour bound, on reals as the game has always tested it: true while position + 1 is on
// the board.
bool hasNext(std::int32_t position) {
    return (position + 1.0) - kBoardSize <= 0.0000001;
}

}  // namespace

GameStatus GameBoard::checkStatus() {
    for (cursorX = 1; cursorX <= kBoardSize; ++cursorX) {
        for (cursorY = 1; cursorY <= kBoardSize; ++cursorY) {
            const std::int32_t value = cells->at(cursorX, cursorY);
            if (value == 0) {
                return Playing;
            }
            if (value == 2048) {
                return Won;
            }
            if (hasNext(cursorY) && cells->at(cursorX, cursorY + 1) == value) {
                return Playing;
            }
        }
    }
    for (cursorY = 1; cursorY <= kBoardSize; ++cursorY) {
        for (cursorX = 1; cursorX <= kBoardSize; ++cursorX) {
            if (hasNext(cursorX) &&
                cells->at(cursorX + 1, cursorY) == cells->at(cursorX, cursorY)) {
                return Playing;
            }
        }
    }
    return Lost;
}
