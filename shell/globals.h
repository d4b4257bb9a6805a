// The program's two globals: the one game board and the grid of the 25 tile controls.
#pragma once

#include "board/game_board.h"

extern GameBoard* theBoard;
extern TileGrid* tileGrid;
