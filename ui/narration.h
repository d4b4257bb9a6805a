// What a screen reader says of the game: each move with its merges and new tile, a new game's
// tiles, and the whole board on request, in the running language (Toolkit::phrase); the examples
// below are English. Rows and columns count from 1 at the top left. Nothing here is shown.
#pragma once

#include <string>

#include "board/game_board.h"

enum class MoveDirection { Up, Down, Left, Right };

// "Left. Merged 4 at row 1 column 1. New 2 at row 3 column 5." from the cells before and after
// the move; "Left. Nothing moved." when none changed.
std::string moveNarration(MoveDirection direction, const CellGrid& before, const CellGrid& after);
// "New game. 2 at row 1 column 1, 4 at row 5 column 5."
std::string newGameNarration(const CellGrid& cells);
// "Board: 2 at row 1 column 1, 4 at row 5 column 5." or "Board: empty.", row by row.
std::string boardNarration(const CellGrid& cells);
