// The program entry, its exit clean-up and the program's two globals, independent of the toolkit
// they run on.
#pragma once

#include "board/game_board.h"

// The one game board and the grid of the 25 tile controls; built by the entry, given back by the
// exit clean-up.
extern GameBoard* theBoard;
extern TileGrid* tileGrid;

// Builds the globals, registers the exit clean-up, loads the main window and runs the event
// loop; returns 0 once the loop has ended. The toolkit must be installed first.
int programEntry();

// Gives back the board's arrays, the board and the tile grid; safe to reach more than once.
void exitCleanUp();
