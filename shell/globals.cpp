// The program's globals, built by the entry and given back by the exit clean-up.
#include "shell/globals.h"

GameBoard* theBoard = nullptr;
TileGrid* tileGrid = nullptr;
