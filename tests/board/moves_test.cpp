// The four moves: every line read top to bottom or left to right and merged from its first value,
// down and right packing the result against the far end; one new tile exactly when a cell
// changed, and all 25 tiles repainted after every move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/board/board_fixture.h"

namespace {

struct Move {
    const char* name;
    void (GameBoard::*play)();
    bool alongColumns;
};
const Move kUp{"moveUp", &GameBoard::moveUp, true};
const Move kDown{"moveDown", &GameBoard::moveDown, true};
const Move kLeft{"moveLeft", &GameBoard::moveLeft, false};
const Move kRight{"moveRight", &GameBoard::moveRight, false};
const Move kAllMoves[] = {kUp, kDown, kLeft, kRight};

void play(GameBoard& board, const Move& move) {
    (board.*move.play)();
}

// An otherwise empty board with the line in column `position` (moves up and down) or in row
// `position` (moves left and right), written top to bottom or left to right.
CellGrid boardWithLine(const Move& move, std::int32_t position, const std::string& text) {
    const Line line = parseLine(text);
    CellGrid cells(kBoardSize, kBoardSize);
    for (std::int32_t k = 1; k <= kBoardSize; ++k) {
        (move.alongColumns ? cells.at(position, k) : cells.at(k, position)) = line.at(k);
    }
    return cells;
}

const char* const kEmptyBoard = "0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0";
const char* const kFullNoPairs =
    "2 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512";

}  // namespace

using Moves = BoardTest;

// Columns are written top to bottom, rows left to right; each line is tried in all five columns
// or rows of an otherwise empty board.
TEST_F(Moves, EveryLineMergesFromItsFirstValue) {
    struct Case {
        Move move;
        const char* line;
        const char* result;
    };
    const std::vector<Case> cases = {
        {kDown, "0 0 0 0 2", "0 0 0 0 2"},     {kUp, "0 0 0 0 2", "2 0 0 0 0"},
        {kUp, "2 4 8 0 0", "2 4 8 0 0"},       {kDown, "2 4 8 0 0", "0 0 2 4 8"},
        {kUp, "2 2 2 0 0", "4 2 0 0 0"},       {kDown, "2 2 2 0 0", "0 0 0 4 2"},
        {kUp, "2 2 2 2 2", "4 4 2 0 0"},       {kDown, "2 2 2 2 2", "0 0 4 4 2"},
        {kUp, "4 4 8 8 0", "8 16 0 0 0"},      {kDown, "4 4 8 8 0", "0 0 0 8 16"},
        {kUp, "0 2 2 2 0", "4 2 0 0 0"},       {kDown, "0 2 2 2 0", "0 0 0 4 2"},
        {kLeft, "2 0 2 4 4", "4 8 0 0 0"},     {kRight, "2 0 2 4 4", "0 0 0 4 8"},
        {kLeft, "2 2 2 2 2", "4 4 2 0 0"},     {kRight, "2 2 2 2 2", "0 0 4 4 2"},
        {kLeft, "2 2 2 0 0", "4 2 0 0 0"},     {kRight, "2 2 2 0 0", "0 0 0 4 2"},
        {kLeft, "2 4 8 16 32", "2 4 8 16 32"}, {kRight, "0 0 2 4 8", "0 0 2 4 8"},
        {kRight, "2 4 8 0 0", "0 0 2 4 8"},    {kLeft, "0 0 0 0 2", "2 0 0 0 0"},
    };
    for (const Case& c : cases) {
        for (std::int32_t position = 1; position <= kBoardSize; ++position) {
            SCOPED_TRACE(std::string(c.move.name) + " on " + c.line + " in line " +
                         std::to_string(position));
            SpyBoard spy;
            attachTiles(spy);
            spy.redrawForReal = true;
            *spy.cells = boardWithLine(c.move, position, c.line);
            recording.clearWriteLog();

            play(spy, c.move);

            EXPECT_EQ(boardText(*spy.cells), boardText(boardWithLine(c.move, position, c.result)));
            const bool changed = std::string(c.line) != c.result;
            EXPECT_EQ(spy.count("spawnTile"), changed ? 1 : 0);
            EXPECT_EQ(spy.count("redraw"), 1);
            EXPECT_EQ(spy.calls.back(), "redraw");
            EXPECT_EQ(recording.writeLog.size(), 50u);
            spy.release();
        }
    }
}

// Every line changes; still one new tile.
TEST_F(Moves, LinesMoveIndependentlyAndOneTileIsSpawned) {
    const char* const before = "2 2 4 0 8 / 0 4 4 8 0 / 2 0 2 2 2 / 4 8 0 8 4 / 4 0 16 16 0";
    struct Case {
        Move move;
        const char* after;
    };
    const std::vector<Case> cases = {
        {kUp, "4 2 8 8 8 / 8 4 2 2 2 / 0 8 16 8 4 / 0 0 0 16 0 / 0 0 0 0 0"},
        {kDown, "0 0 0 0 0 / 0 0 0 8 0 / 0 2 8 2 8 / 4 4 2 8 2 / 8 8 16 16 4"},
        {kLeft, "4 4 8 0 0 / 8 8 0 0 0 / 4 4 0 0 0 / 4 16 4 0 0 / 4 32 0 0 0"},
        {kRight, "0 0 4 4 8 / 0 0 0 8 8 / 0 0 0 4 4 / 0 0 4 16 4 / 0 0 0 4 32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move.name);
        SpyBoard spy;
        setCells(spy, before);
        play(spy, c.move);
        EXPECT_EQ(boardText(*spy.cells), normalBoard(c.after));
        EXPECT_EQ(spy.count("spawnTile"), 1);
        spy.release();
    }
}

// Nothing moves: no draw is scripted, so any attempt to place a tile ends the test program.
TEST_F(Moves, UnchangedBoardSpawnsNothingAndIsStillRepainted) {
    for (const char* before : {kEmptyBoard, kFullNoPairs}) {
        for (const Move& move : kAllMoves) {
            SCOPED_TRACE(std::string(move.name) + " on " + before);
            setCells(board, before);
            recording.clearWriteLog();
            play(board, move);
            EXPECT_EQ(boardText(*board.cells), normalBoard(before));
            EXPECT_EQ(recording.reseedCount, 0);
            EXPECT_TRUE(recording.drawRanges.empty());
            EXPECT_EQ(recording.writeLog.size(), 50u);
        }
    }
}

// A full board with a single equal pair: moves along the pair free exactly one cell and the new
// tile lands there after the occupied cells drawn first; moves across it change nothing.
TEST_F(Moves, FullBoardWithOnePairFillsTheFreedCell) {
    const char* const columnPair =
        "2 4 8 16 32 / 2 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512";
    const char* const rowPair =
        "2 2 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512";
    struct Case {
        const char* before;
        Move move;
        std::vector<int> draws;  // column, row, ..., then 1 for a 2 or 2 for a 4
        const char* after;
    };
    const std::vector<Case> cases = {
        {columnPair,
         kUp,
         {2, 2, 1, 5, 2},
         "4 4 8 16 32 / 8 8 16 32 64 / 16 16 32 64 128 / 32 32 64 128 256 / 4 64 128 256 512"},
        {columnPair,
         kDown,
         {5, 5, 3, 1, 1, 1, 1},
         "2 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512"},
        {columnPair, kLeft, {}, columnPair},
        {columnPair, kRight, {}, columnPair},
        {rowPair,
         kLeft,
         {1, 1, 5, 1, 1},
         "4 8 16 32 2 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512"},
        {rowPair,
         kRight,
         {5, 1, 1, 1, 2},
         "4 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512"},
        {rowPair, kUp, {}, rowPair},
        {rowPair, kDown, {}, rowPair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.move.name) + " on " + c.before);
        for (int draw : c.draws) {
            recording.scriptDraws({draw});
        }
        const int reseeds = recording.reseedCount;
        const std::size_t draws = recording.drawRanges.size();
        setCells(board, c.before);
        play(board, c.move);
        EXPECT_EQ(boardText(*board.cells), normalBoard(c.after));
        EXPECT_EQ(recording.reseedCount - reseeds, c.draws.empty() ? 0 : 1);
        EXPECT_EQ(recording.drawRanges.size() - draws, c.draws.size());
    }
}
