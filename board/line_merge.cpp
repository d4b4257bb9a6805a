// The merge rule on one line: zeros out, equal neighbours merged pairwise from the front, zeros
// out again; and padding a merged line back to five values with zeros in front.
#include "board/game_board.h"

namespace {

// Zero removal from the back, so that a removal only moves values already looked at.
void removeZeros(Line& line, std::int32_t from) {
    for (std::int32_t i = from; i >= 1; --i) {
        if (line.at(i) == 0) {
            line.removeAt(i);
        }
    }
}

}  // namespace

void GameBoard::mergeLine(Line& line) {
    removeZeros(line, kBoardSize);

    const std::int32_t n = line.length();
    if (n >= 2) {
        for (std::int32_t i = 1; i <= n; ++i) {
            if (static_cast<double>(line.length()) - (i + 1.0) < -0.0000001) {
                continue;
            }
            if (line.at(i) == line.at(i + 1)) {
                line.at(i) = static_cast<std::int32_t>(static_cast<double>(line.at(i)) +
                                                       static_cast<double>(line.at(i + 1)));
                line.at(i + 1) = 0;
            }
        }
    }

    removeZeros(line, line.length());
}

void GameBoard::padLine(Line& line) {
    const auto missing = static_cast<std::int32_t>(static_cast<double>(kBoardSize) - line.length());
    for (std::int32_t k = 0; k < missing; ++k) {
        line.insertFront(0);
    }
}
