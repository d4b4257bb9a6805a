// Boards written as text for the window tests: rows from top to bottom separated by "/", each
// row's five values from left to right, 0 for an empty cell, e.g. "2 4 0 0 0 / 0 0 0 0 0 / ...".
#pragma once

#include <string>
#include <string_view>

#include "board/game_board.h"

// Puts the values of `rows` into the board's cells; malformed text throws std::invalid_argument.
void setCells(GameBoard& board, std::string_view rows);
// The board's cells in the same form, single spaces and " / " between rows.
std::string cellsText(const GameBoard& board);
