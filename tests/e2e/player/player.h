// A small player for the end-to-end tests: a model of how a move slides and merges the tiles of
// the 5 × 5 board, and a one-ply expectimax over that model that picks the next move, aiming to
// keep the largest tile in one chosen corner.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace player {

// Cells row by row from the top, each row left to right; 0 for an empty cell.
using Board = std::array<std::int32_t, 25>;

enum class Move { Up, Down, Left, Right };
inline constexpr Move kMoves[] = {Move::Up, Move::Down, Move::Left, Move::Right};
const char* moveName(Move move);

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };
std::optional<Corner> cornerNamed(const std::string& name);

// The board after a move, before its new tile. Every line is read top to bottom or left to right
// whatever the direction, and its pairs form from that first value; Down and Right then pack the
// merged line against the bottom or right edge.
Board slide(const Board& board, Move move);

// How good a board looks for play towards the corner: empty cells, equal neighbours, rows and
// columns that fall away from the corner, few tiles, and the largest tile in the corner.
double score(const Board& board, Corner corner);

// The move with the best expected score of its best follow-up, over the new tile on each empty
// cell as a 2 or a 4; none when no move changes the board. The choice depends on the board alone.
std::optional<Move> chooseMove(const Board& board, Corner corner);

}  // namespace player
