// The merge rule on one line: zeros out, equal neighbours merged pairwise from the front; and
// padding a merged line back to five values with zeros in front.
#include "board/game_board.h"

#include "shell/fatal.h"
#include "shell/toolkit.h"

MergedLine mergeValues(const Line& line) {
    MergedLine merge;
    for (std::int32_t i = 1; i <= line.length(); ++i) {
        const std::int32_t value = line.at(i);
        if (value == 0) {
            continue;
        }
        const std::int32_t last = merge.count - 1;
        if (last >= 0 && !merge.merged[last] && merge.values[last] == value) {
            merge.values[last] += value;
            merge.merged[last] = true;
            continue;
        }
        if (merge.count == kBoardSize) {
            fatalError("a line of more than " + decimalText(kBoardSize) + " tiles");
        }
        merge.values[merge.count++] = value;
    }
    return merge;
}

void GameBoard::mergeLine(Line& line) {
    const MergedLine merge = mergeValues(line);
    while (line.length() > merge.count) {
        line.removeAt(line.length());
    }
    for (std::int32_t i = 1; i <= merge.count; ++i) {
        line.at(i) = merge.values[i - 1];
    }
}

void GameBoard::padLine(Line& line) {
    const auto missing = static_cast<std::int32_t>(static_cast<double>(kBoardSize) - line.length());
    for (std::int32_t k = 0; k < missing; ++k) {
        line.insertFront(0);
    }
}
