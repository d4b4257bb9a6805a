// Timings of the game rules on mid-game boards: mergeLine, the four moves (each with its new tile
// and its repaint into a toolkit that shows nothing), checkStatus; and for comparison spawnTile,
// redraw, and the cost of copying a line or a board, which the line and move figures include.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "bench/noop_toolkit.h"
#include "board/game_board.h"

namespace {

using Rows = std::int32_t[5][5];

// Rows top to bottom, values left to right.
constexpr Rows kMidGame[] = {
    {{2, 4, 8, 2, 0}, {4, 16, 32, 4, 2}, {0, 8, 64, 16, 4}, {0, 2, 4, 128, 8}, {0, 0, 2, 4, 16}},
    {{0, 0, 2, 0, 0}, {2, 4, 0, 0, 2}, {8, 16, 4, 2, 0}, {32, 64, 8, 4, 2}, {128, 256, 32, 8, 4}},
    {{16, 8, 4, 2, 2},
     {32, 64, 16, 8, 0},
     {4, 128, 32, 4, 2},
     {2, 4, 256, 16, 0},
     {0, 2, 4, 512, 8}},
    {{2, 2, 4, 8, 16}, {0, 4, 8, 16, 32}, {0, 0, 2, 4, 64}, {0, 0, 0, 2, 128}, {0, 0, 0, 0, 256}},
};
// Full, no equal neighbours: checkStatus runs both scans to the end.
constexpr Rows kFullLost = {{2, 4, 8, 16, 32},
                            {4, 8, 16, 32, 64},
                            {8, 16, 32, 64, 128},
                            {16, 32, 64, 128, 256},
                            {32, 64, 128, 256, 512}};

CellGrid gridOf(const Rows& rows) {
    CellGrid cells(kBoardSize, kBoardSize);
    for (std::int32_t x = 1; x <= kBoardSize; ++x) {
        for (std::int32_t y = 1; y <= kBoardSize; ++y) {
            cells.at(x, y) = rows[y - 1][x - 1];
        }
    }
    return cells;
}

std::vector<CellGrid> midGameBoards() {
    std::vector<CellGrid> boards;
    for (const Rows& rows : kMidGame) {
        boards.push_back(gridOf(rows));
    }
    return boards;
}

// Every row and column of the mid-game boards, as a move hands them to mergeLine.
std::vector<Line> midGameLines() {
    std::vector<Line> lines;
    for (const CellGrid& cells : midGameBoards()) {
        for (std::int32_t k = 1; k <= kBoardSize; ++k) {
            Line column(kBoardSize);
            Line row(kBoardSize);
            for (std::int32_t i = 1; i <= kBoardSize; ++i) {
                column.at(i) = cells.at(k, i);
                row.at(i) = cells.at(i, k);
            }
            lines.push_back(column);
            lines.push_back(row);
        }
    }
    return lines;
}

// A board on the no-op toolkit, released when the benchmark ends.
struct BenchBoard {
    BenchBoard() { installToolkit(&window); }
    ~BenchBoard() {
        board.release();
        installToolkit(nullptr);
    }
    NoOpToolkit window;
    GameBoard board;
};

// Runs the body once per iteration on the items in turn.
template <typename Item, typename Body>
void cycle(benchmark::State& state, const std::vector<Item>& items, Body body) {
    std::size_t next = 0;
    for (auto _ : state) {
        body(items[next]);
        next = (next + 1) % items.size();
    }
}

void BM_CopyLine(benchmark::State& state) {
    cycle(state, midGameLines(), [](const Line& given) {
        Line line = given;
        benchmark::DoNotOptimize(line);
    });
}
BENCHMARK(BM_CopyLine);

void BM_MergeLine(benchmark::State& state) {
    BenchBoard bench;
    cycle(state, midGameLines(), [&](const Line& given) {
        Line line = given;
        bench.board.mergeLine(line);
        benchmark::DoNotOptimize(line);
    });
}
BENCHMARK(BM_MergeLine);

// Sets the board, then runs the operation on it; the copy alone when there is none.
template <void (GameBoard::*Operation)()>
void BM_OnBoard(benchmark::State& state) {
    BenchBoard bench;
    cycle(state, midGameBoards(), [&](const CellGrid& cells) {
        *bench.board.cells = cells;
        if constexpr (Operation != nullptr) {
            (bench.board.*Operation)();
        }
        benchmark::DoNotOptimize(bench.board.cells->at(1, 1));
    });
}
BENCHMARK(BM_OnBoard<nullptr>)->Name("BM_CopyBoard");
BENCHMARK(BM_OnBoard<&GameBoard::moveUp>)->Name("BM_MoveUp");
BENCHMARK(BM_OnBoard<&GameBoard::moveDown>)->Name("BM_MoveDown");
BENCHMARK(BM_OnBoard<&GameBoard::moveLeft>)->Name("BM_MoveLeft");
BENCHMARK(BM_OnBoard<&GameBoard::moveRight>)->Name("BM_MoveRight");
// The two operations every changing move ends with.
BENCHMARK(BM_OnBoard<&GameBoard::spawnTile>)->Name("BM_SpawnTile");
BENCHMARK(BM_OnBoard<&GameBoard::redraw>)->Name("BM_Redraw");

// checkStatus only reads, so each board is set once: arguments 0 to 3 are the mid-game boards
// (decided at their first empty cell or pair), 4 the full lost board (both scans to the end).
void BM_CheckStatus(benchmark::State& state) {
    BenchBoard bench;
    const auto which = static_cast<std::size_t>(state.range(0));
    *bench.board.cells = which < std::size(kMidGame) ? gridOf(kMidGame[which]) : gridOf(kFullLost);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.board.checkStatus());
    }
}
BENCHMARK(BM_CheckStatus)->DenseRange(0, 4);

}  // namespace

BENCHMARK_MAIN();
