// Boards and lines written as text in tests. A board is its rows from top to bottom separated by
// "/", each row's values left to right ("2 4 0 0 0 / 0 0 0 0 0 / ..."), read into cells[x][y];
// a line is its values first position first ("2 2 2 0 0"). Printing gives the same form, so a
// failed comparison shows both boards as they were written.
#pragma once

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/game_board.h"

namespace board_text {

inline std::vector<std::int32_t> numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::int32_t> values;
    std::int32_t value = 0;
    while (in >> value) {
        values.push_back(value);
    }
    if (!in.eof()) {
        throw std::invalid_argument("not a list of numbers: \"" + text + "\"");
    }
    return values;
}

}  // namespace board_text

inline CellGrid parseBoard(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row, '/')) {
        rows.push_back(row);
    }
    if (rows.size() != static_cast<std::size_t>(kBoardSize)) {
        throw std::invalid_argument("a board needs 5 rows: \"" + text + "\"");
    }
    CellGrid cells(kBoardSize, kBoardSize);
    for (std::int32_t y = 1; y <= kBoardSize; ++y) {
        const std::vector<std::int32_t> values = board_text::numbers(rows[y - 1]);
        if (values.size() != static_cast<std::size_t>(kBoardSize)) {
            throw std::invalid_argument("a row needs 5 values: \"" + rows[y - 1] + "\"");
        }
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            cells.at(x, y) = values[x - 1];
        }
    }
    return cells;
}

inline std::string boardText(const CellGrid& cells) {
    std::string text;
    for (std::int32_t y = 1; y <= kBoardSize; ++y) {
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            text += std::to_string(cells.at(x, y));
            text += x < kBoardSize ? " " : "";
        }
        text += y < kBoardSize ? " / " : "";
    }
    return text;
}

// The board text in the printed form, whatever spacing it was written with.
inline std::string normalBoard(const std::string& text) {
    return boardText(parseBoard(text));
}

inline Line parseLine(const std::string& text) {
    const std::vector<std::int32_t> values = board_text::numbers(text);
    Line line(static_cast<std::int32_t>(values.size()));
    for (std::int32_t i = 1; i <= line.length(); ++i) {
        line.at(i) = values[i - 1];
    }
    return line;
}

inline std::string lineText(const Line& line) {
    std::string text;
    for (std::int32_t i = 1; i <= line.length(); ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += std::to_string(line.at(i));
    }
    return text;
}
