// Narration of moves and boards. Where a move merged is found with the board's own merge rule,
// run on a board of its own: the merged lines are what the move wrote before its new tile.
#include "ui/narration.h"

#include <algorithm>
#include <vector>

#include "shell/toolkit.h"

namespace {

struct Tile {
    std::int32_t value;
    std::int32_t x;
    std::int32_t y;
};

std::string tileText(const Tile& tile) {
    return decimalText(tile.value) + " at row " + decimalText(tile.y) + " column " +
           decimalText(tile.x);
}

std::string listText(const std::vector<Tile>& tiles) {
    std::string text;
    for (const Tile& tile : tiles) {
        text += (text.empty() ? "" : ", ") + tileText(tile);
    }
    return text;
}

std::vector<Tile> tilesOf(const CellGrid& cells) {
    std::vector<Tile> tiles;
    for (std::int32_t y = 1; y <= kBoardSize; ++y) {
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            if (cells.at(x, y) != 0) {
                tiles.push_back({cells.at(x, y), x, y});
            }
        }
    }
    return tiles;
}

const char* directionName(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Up:
            return "Up";
        case MoveDirection::Down:
            return "Down";
        case MoveDirection::Left:
            return "Left";
        case MoveDirection::Right:
            break;
    }
    return "Right";
}

// The cell at a place of a line: lines are columns for moves up and down, rows otherwise.
std::int32_t& cellOf(CellGrid& cells, bool alongColumns, std::int32_t line, std::int32_t place) {
    return alongColumns ? cells.at(line, place) : cells.at(place, line);
}

// The cells as the move left them before its new tile, and the merges it made, in board order.
CellGrid mergedCells(MoveDirection direction, const CellGrid& before, std::vector<Tile>& merges) {
    const bool alongColumns = direction == MoveDirection::Up || direction == MoveDirection::Down;
    const bool packAtFarEnd = direction == MoveDirection::Down || direction == MoveDirection::Right;
    GameBoard rules;
    CellGrid merged(kBoardSize, kBoardSize);
    CellGrid source = before;
    for (std::int32_t line = 1; line <= kBoardSize; ++line) {
        Line values(kBoardSize);
        std::vector<std::int32_t> read;
        for (std::int32_t place = 1; place <= kBoardSize; ++place) {
            values.at(place) = cellOf(source, alongColumns, line, place);
            if (values.at(place) != 0) {
                read.push_back(values.at(place));
            }
        }
        rules.mergeLine(values);
        if (packAtFarEnd) {
            rules.padLine(values);
        }
        // A merged value is twice the first of its pair, never the value itself.
        std::size_t next = 0;
        for (std::int32_t place = 1; place <= values.length(); ++place) {
            const std::int32_t value = values.at(place);
            cellOf(merged, alongColumns, line, place) = value;
            if (value == 0) {
                continue;
            }
            if (next < read.size() && value == read[next]) {
                ++next;
            } else {
                next += 2;
                const std::int32_t x = alongColumns ? line : place;
                const std::int32_t y = alongColumns ? place : line;
                merges.push_back({value, x, y});
            }
        }
    }
    rules.release();
    std::sort(merges.begin(), merges.end(),
              [](const Tile& a, const Tile& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return merged;
}

}  // namespace

std::string moveNarration(MoveDirection direction, const CellGrid& before, const CellGrid& after) {
    std::string text = std::string(directionName(direction)) + ".";
    if (before == after) {
        return text + " Nothing moved.";
    }
    std::vector<Tile> merges;
    const CellGrid merged = mergedCells(direction, before, merges);
    if (!merges.empty()) {
        text += " Merged " + listText(merges) + ".";
    }
    for (std::int32_t y = 1; y <= kBoardSize; ++y) {
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            if (after.at(x, y) != merged.at(x, y)) {
                text += " New " + tileText({after.at(x, y), x, y}) + ".";
            }
        }
    }
    return text;
}

std::string newGameNarration(const CellGrid& cells) {
    return "New game. " + listText(tilesOf(cells)) + ".";
}

std::string boardNarration(const CellGrid& cells) {
    const std::vector<Tile> tiles = tilesOf(cells);
    return "Board: " + (tiles.empty() ? std::string("empty") : listText(tiles)) + ".";
}
