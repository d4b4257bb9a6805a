// The check every toolkit makes of a window's board as it is declared: a full grid of distinct
// controls of that window. A board that fails it cannot be read cell by cell, so it is fatal.
#pragma once

#include <vector>

#include "shell/tile_ref.h"

// Ends the program with a fatal report unless `cells` is a grid of `columns` to a row (at least
// one row) of controls of `window`, none empty, none named twice, and the window's board was not
// declared before (`declaredBefore`).
void checkBoardDeclaration(TileRef window, int columns, const std::vector<TileRef>& cells,
                           bool declaredBefore);
