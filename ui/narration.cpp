// Narration of moves and boards, in the phrases of the running language. Where a move merged is
// found with the board's own line rule (mergeValues): the merged lines are what the move wrote
// before its new tile.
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

std::string say(Phrase phrase, const std::vector<std::string>& arguments = {}) {
    return toolkit().phrase(phrase, arguments);
}

std::string tileText(const Tile& tile) {
    return say(Phrase::TileAtPlace,
               {decimalText(tile.value), decimalText(tile.y), decimalText(tile.x)});
}

std::string listText(const std::vector<Tile>& tiles) {
    std::string text;
    for (const Tile& tile : tiles) {
        text = text.empty() ? tileText(tile) : say(Phrase::ListNext, {text, tileText(tile)});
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

Phrase movedPhrase(MoveDirection direction) {
    switch (direction) {
        case MoveDirection::Up:
            return Phrase::MovedUp;
        case MoveDirection::Down:
            return Phrase::MovedDown;
        case MoveDirection::Left:
            return Phrase::MovedLeft;
        case MoveDirection::Right:
            break;
    }
    return Phrase::MovedRight;
}

// The cell at a place of a line: lines are columns for moves up and down, rows otherwise.
template <typename Cells>
auto& cellOf(Cells& cells, bool alongColumns, std::int32_t line, std::int32_t place) {
    return alongColumns ? cells.at(line, place) : cells.at(place, line);
}

// The cells as the move left them before its new tile, and the merges it made, in board order:
// each line read front first and merged by the board's rule, then packed at the far end for
// moves down and right, as the move does.
CellGrid mergedCells(MoveDirection direction, const CellGrid& before, std::vector<Tile>& merges) {
    const bool alongColumns = direction == MoveDirection::Up || direction == MoveDirection::Down;
    const bool packAtFarEnd = direction == MoveDirection::Down || direction == MoveDirection::Right;
    CellGrid merged(kBoardSize, kBoardSize);
    for (std::int32_t line = 1; line <= kBoardSize; ++line) {
        Line values(kBoardSize);
        for (std::int32_t place = 1; place <= kBoardSize; ++place) {
            values.at(place) = cellOf(before, alongColumns, line, place);
        }
        const MergedLine merge = mergeValues(values);
        const std::int32_t first = packAtFarEnd ? kBoardSize - merge.count + 1 : 1;
        for (std::int32_t k = 0; k < merge.count; ++k) {
            const std::int32_t place = first + k;
            cellOf(merged, alongColumns, line, place) = merge.values[k];
            if (merge.merged[k]) {
                merges.push_back(
                    {merge.values[k], alongColumns ? line : place, alongColumns ? place : line});
            }
        }
    }
    std::sort(merges.begin(), merges.end(),
              [](const Tile& a, const Tile& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return merged;
}

}  // namespace

std::string moveNarration(MoveDirection direction, const CellGrid& before, const CellGrid& after) {
    std::string text = say(movedPhrase(direction));
    const auto add = [&text](const std::string& sentence) {
        text = say(Phrase::SentenceNext, {text, sentence});
    };
    if (before == after) {
        add(say(Phrase::NothingMoved));
        return text;
    }
    std::vector<Tile> merges;
    const CellGrid merged = mergedCells(direction, before, merges);
    if (!merges.empty()) {
        add(say(Phrase::Merged, {listText(merges)}));
    }
    for (std::int32_t y = 1; y <= kBoardSize; ++y) {
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            if (after.at(x, y) != merged.at(x, y)) {
                add(say(Phrase::NewTile, {tileText({after.at(x, y), x, y})}));
            }
        }
    }
    return text;
}

std::string newGameNarration(const CellGrid& cells) {
    return say(Phrase::NewGame, {listText(tilesOf(cells))});
}

std::string boardNarration(const CellGrid& cells) {
    const std::vector<Tile> tiles = tilesOf(cells);
    return say(Phrase::BoardTiles, {tiles.empty() ? say(Phrase::Empty) : listText(tiles)});
}
