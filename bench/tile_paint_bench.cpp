// The work per late-game move through the real Qt toolkit, for counting instructions under
// callgrind. It plays a game of its own on the board rules with a fixed random seed and a greedy
// player, keeps the boards of its late moves, loads the main window on Qt's offscreen platform
// as the program does, and replays each board there: the board's redraw writes the 25 tiles, then
// the event loop's paint pass paints them. Only replayLateGame counts:
//
//   valgrind --tool=callgrind --toggle-collect=replayLateGame bin/tile_paint_bench
//
// prints the instructions of all replayed moves (the bench prints how many moves it replayed).
// Without valgrind it prints the replay's wall time, which on a shared machine is only a hint.
#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/noop_toolkit.h"
#include "shell/program.h"
#include "shell/qt/qt_toolkit.h"
#include "ui/main_window.h"

namespace {

constexpr int kWarmUpMoves = 50;
constexpr int kLateMoves = 400;

// Draws from a fixed seed, so every run replays the same game.
class SeededToolkit : public NoOpToolkit {
public:
    void reseedRandom() override {}
    int drawRandom(int low, int high) override {
        return std::uniform_int_distribution<int>(low, high)(generator_);
    }

private:
    std::mt19937 generator_{2048};
};

using Cells = std::vector<std::int32_t>;  // x slowest, as the board stores them

Cells cellsOf(const GameBoard& board) {
    Cells cells;
    for (std::int32_t x = 1; x <= kBoardSize; ++x) {
        for (std::int32_t y = 1; y <= kBoardSize; ++y) {
            cells.push_back(board.cells->at(x, y));
        }
    }
    return cells;
}

void setCells(GameBoard& board, const Cells& cells) {
    auto value = cells.begin();
    for (std::int32_t x = 1; x <= kBoardSize; ++x) {
        for (std::int32_t y = 1; y <= kBoardSize; ++y) {
            board.cells->at(x, y) = *value++;
        }
    }
}

int emptyCount(const Cells& cells) {
    int empty = 0;
    for (std::int32_t value : cells) {
        empty += value == 0 ? 1 : 0;
    }
    return empty;
}

using Move = void (GameBoard::*)();
// In order of preference, so the large tiles gather at the bottom left.
constexpr Move kMoves[] = {&GameBoard::moveDown, &GameBoard::moveLeft, &GameBoard::moveRight,
                           &GameBoard::moveUp};

// A greedy game until it is lost: each move is the one leaving the most empty cells, earlier in
// kMoves on ties. Returns the board after every move.
std::vector<Cells> playGame() {
    SeededToolkit seeded;
    installToolkit(&seeded);
    GameBoard board;
    GameBoard trial;
    TileGrid tiles(kBoardSize, kBoardSize);
    board.bindTiles(tiles);
    trial.bindTiles(tiles);
    std::vector<Cells> boards;
    for (;;) {
        const Cells before = cellsOf(board);
        Move best = nullptr;
        int bestEmpty = -1;
        for (Move move : kMoves) {
            setCells(trial, before);
            (trial.*move)();
            const Cells after = cellsOf(trial);
            if (after != before && emptyCount(after) > bestEmpty) {
                best = move;
                bestEmpty = emptyCount(after);
            }
        }
        if (best == nullptr) {
            break;
        }
        (board.*best)();
        boards.push_back(cellsOf(board));
    }
    board.release();
    trial.release();
    installToolkit(nullptr);
    return boards;
}

[[gnu::noinline]] void replay(QApplication& application, const std::vector<Cells>& boards,
                              std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        setCells(*theBoard, boards[i]);
        theBoard->redraw();
        application.processEvents();
    }
}

[[gnu::noinline]] void replayLateGame(QApplication& application, const std::vector<Cells>& boards,
                                      std::size_t from, std::size_t to) {
    replay(application, boards, from, to);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Cells> boards = playGame();
    if (boards.size() < kWarmUpMoves + kLateMoves) {
        std::fprintf(stderr, "the game lasted only %zu moves\n", boards.size());
        return 1;
    }
    std::int32_t largest = 0;
    for (std::int32_t value : boards.back()) {
        largest = std::max(largest, value);
    }

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The offscreen platform warns of every opacity write it cannot show.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QtToolkit qtToolkit(argc, argv);
    installToolkit(&qtToolkit);
    theBoard = new GameBoard;
    tileGrid = new TileGrid(kBoardSize, kBoardSize);
    qtToolkit.registerAtExit(exitCleanUp);
    qtToolkit.loadWindow(mainWindowForm());
    QWidget* window = qtToolkit.widget(mainWindow);
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The fade-in's last write; then the window is as a player sees it.
    while (window->windowOpacity() < 1.0) {
        application->processEvents(QEventLoop::WaitForMoreEvents);
    }

    const std::size_t late = boards.size() - kLateMoves;
    replay(*application, boards, late - kWarmUpMoves, late);
    const auto started = std::chrono::steady_clock::now();
    replayLateGame(*application, boards, late, boards.size());
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - started;

    std::printf("%d late moves of a %zu-move game reaching %d replayed; %.1f us per move\n",
                kLateMoves, boards.size(), largest, spent.count() / kLateMoves);
    return qtToolkit.run([] { return 0; });
}
