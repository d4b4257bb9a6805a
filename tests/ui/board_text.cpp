// Boards written as text for the window tests.
#include "tests/ui/board_text.h"

#include <sstream>
#include <stdexcept>

// Reads kBoardSize rows of kBoardSize integers into at(x, y), with x the column and y the row,
// both counted from 1, and needs a lone "/" token after every row but the last.
void setCells(GameBoard& board, std::string_view rows) {
    std::istringstream in{std::string(rows)};
    for (std::int32_t y = 1; y <= kBoardSize; ++y) {
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            std::int32_t value = 0;
            if (!(in >> value)) {
                throw std::invalid_argument("board text too short: " + std::string(rows));
            }
            board.cells->at(x, y) = value;
        }
        std::string separator;
        if (y < kBoardSize && (!(in >> separator) || separator != "/")) {
            throw std::invalid_argument("board text needs \"/\" between rows: " +
                                        std::string(rows));
        }
    }
    // Any token left after the last row, a trailing "/" among them, makes the text too long.
    std::string rest;
    if (in >> rest) {
        throw std::invalid_argument("board text too long: " + std::string(rows));
    }
}

// Writes the same layout setCells reads, so its output parses back to the same cells.
std::string cellsText(const GameBoard& board) {
    std::string text;
    for (std::int32_t y = 1; y <= kBoardSize; ++y) {
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            text += std::to_string(board.cells->at(x, y));
            text += x < kBoardSize ? " " : "";
        }
        text += y < kBoardSize ? " / " : "";
    }
    return text;
}
