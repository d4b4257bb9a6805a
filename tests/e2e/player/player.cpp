// The player's model of a move and its one-ply expectimax.
#include "tests/e2e/player/player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace player {

namespace {

constexpr int kSize = 5;

// Weights of the score, found by simulating a few thousand games.
constexpr double kEmptyWeight = 270.0;
constexpr double kMergeWeight = 100.0;
constexpr double kRisingWeight = 47.0;
constexpr double kTileWeight = 11.0;
constexpr double kCornerWeight = 1000.0;
constexpr double kNoFollowUp = -1e9;

// Powers of the ranks (log2 of the value): squares for how much a line rises, rank^3.5 for
// what each tile costs, so that one large tile costs less than the smaller ones it came from.
struct RankPowers {
    std::array<double, 32> square{};
    std::array<double, 32> tile{};
    RankPowers() {
        for (int rank = 0; rank < 32; ++rank) {
            square[rank] = rank * rank;
            tile[rank] = std::pow(rank, 3.5);
        }
    }
};
const RankPowers kPowers;

int rankOf(std::int32_t value) {
    int rank = 0;
    while (value > 1) {
        value >>= 1;
        ++rank;
    }
    return rank;
}

// Merges a line of five values pairwise from its first value; returns how many values remain.
int mergeLine(std::int32_t (&line)[kSize]) {
    std::int32_t values[kSize];
    int count = 0;
    for (std::int32_t value : line) {
        if (value != 0) {
            values[count++] = value;
        }
    }
    int merged = 0;
    for (int i = 0; i < count; ++i) {
        if (i + 1 < count && values[i] == values[i + 1]) {
            line[merged++] = values[i] * 2;
            ++i;
        } else {
            line[merged++] = values[i];
        }
    }
    return merged;
}

}  // namespace

const char* moveName(Move move) {
    switch (move) {
        case Move::Up:
            return "up";
        case Move::Down:
            return "down";
        case Move::Left:
            return "left";
        case Move::Right:
            return "right";
    }
    return "?";
}

std::optional<Corner> cornerNamed(const std::string& name) {
    if (name == "top-left") {
        return Corner::TopLeft;
    }
    if (name == "top-right") {
        return Corner::TopRight;
    }
    if (name == "bottom-left") {
        return Corner::BottomLeft;
    }
    if (name == "bottom-right") {
        return Corner::BottomRight;
    }
    return std::nullopt;
}

Board slide(const Board& board, Move move) {
    const bool rows = move == Move::Left || move == Move::Right;
    const bool farEnd = move == Move::Down || move == Move::Right;
    Board result{};
    for (int line = 0; line < kSize; ++line) {
        std::int32_t values[kSize];
        for (int i = 0; i < kSize; ++i) {
            values[i] = board[rows ? line * kSize + i : i * kSize + line];
        }
        const int count = mergeLine(values);
        const int first = farEnd ? kSize - count : 0;
        for (int k = 0; k < count; ++k) {
            const int i = first + k;
            result[rows ? line * kSize + i : i * kSize + line] = values[k];
        }
    }
    return result;
}

double score(const Board& board, Corner corner) {
    // Ranks (log2 of the value) seen from the corner: rank[r][c] with (0, 0) in the corner.
    const bool flipRows = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    const bool flipColumns = corner == Corner::TopRight || corner == Corner::BottomRight;
    int rank[kSize][kSize];
    int empty = 0;
    int largest = 0;
    for (int r = 0; r < kSize; ++r) {
        for (int c = 0; c < kSize; ++c) {
            const int row = flipRows ? kSize - 1 - r : r;
            const int column = flipColumns ? kSize - 1 - c : c;
            rank[r][c] = rankOf(board[row * kSize + column]);
            empty += rank[r][c] == 0;
            largest = std::max(largest, rank[r][c]);
        }
    }
    int merges = 0;
    double tiles = 0;
    // How much the lines rise where they should fall: the corner row and every column fall away
    // from the corner; the other rows may fall either way, so that play can snake back.
    double rising = 0;
    for (int r = 0; r < kSize; ++r) {
        double rowAway = 0;
        double rowToward = 0;
        double columnAway = 0;
        for (int c = 0; c + 1 < kSize; ++c) {
            const int left = rank[r][c];
            const int right = rank[r][c + 1];
            merges += left != 0 && left == right;
            (right > left ? rowAway : rowToward) +=
                std::abs(kPowers.square[right] - kPowers.square[left]);
            const int upper = rank[c][r];
            const int lower = rank[c + 1][r];
            merges += upper != 0 && upper == lower;
            if (lower > upper) {
                columnAway += kPowers.square[lower] - kPowers.square[upper];
            }
        }
        rising += (r == 0 ? rowAway : std::min(rowAway, rowToward)) + columnAway;
        for (int c = 0; c < kSize; ++c) {
            tiles += kPowers.tile[rank[r][c]];
        }
    }
    return kEmptyWeight * empty + kMergeWeight * merges - kRisingWeight * rising -
           kTileWeight * tiles + (rank[0][0] == largest ? kCornerWeight * largest : 0.0);
}

std::optional<Move> chooseMove(const Board& board, Corner corner) {
    std::optional<Move> best;
    double bestValue = -std::numeric_limits<double>::infinity();
    for (Move move : kMoves) {
        const Board moved = slide(board, move);
        if (moved == board) {
            continue;
        }
        std::vector<int> empty;
        for (int i = 0; i < kSize * kSize; ++i) {
            if (moved[i] == 0) {
                empty.push_back(i);
            }
        }
        double total = 0;
        for (int cell : empty) {
            for (std::int32_t tile : {2, 4}) {
                Board spawned = moved;
                spawned[cell] = tile;
                double followUp = kNoFollowUp;
                for (Move next : kMoves) {
                    const Board after = slide(spawned, next);
                    if (after != spawned) {
                        followUp = std::max(followUp, score(after, corner));
                    }
                }
                total += followUp;
            }
        }
        const double value = total / (2.0 * static_cast<double>(empty.size()));
        if (value > bestValue) {
            bestValue = value;
            best = move;
        }
    }
    return best;
}

}  // namespace player
