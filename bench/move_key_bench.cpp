// The work per move key in the game's own code: each key through the window's key handler
// (handleMoveKey: the move, the status check, Yes to every prompt) on a toolkit that shows
// nothing, once with no screen reader listening and once with one, which adds what it hears of
// each move. For counting instructions under callgrind:
//
//   valgrind --tool=callgrind --toggle-collect='*keysHeard*' bin/move_key_bench
//
// counts the keys of one pass (the bench prints which, and how many keys each pass plays; run it
// once with '*keysUnheard*' for the other). Both passes play the same keys from the same seed.
#include <cstdio>
#include <random>

#include "bench/noop_toolkit.h"
#include "board/game_board.h"
#include "shell/key_codes.h"
#include "shell/program.h"
#include "ui/input.h"

namespace {

constexpr int kKeys = 2000;
constexpr int kKeyCycle[] = {KeyLeft, KeyUp, KeyRight, KeyUp, KeyLeft, KeyDown};

class ListeningToolkit : public NoOpToolkit {
public:
    bool listening = false;

    bool assistiveTechnologyListens() override { return listening; }
    bool askYesNo(TileRef, const std::string&, const std::string&) override { return true; }
    void reseedRandom() override { generator_.seed(2048); }
    int drawRandom(int low, int high) override {
        return std::uniform_int_distribution<int>(low, high)(generator_);
    }

private:
    std::mt19937 generator_{2048};
};

void play(ListeningToolkit& toolkit, bool listening) {
    toolkit.listening = listening;
    toolkit.reseedRandom();
    theBoard->newGame();
    for (int key = 0; key < kKeys; ++key) {
        handleMoveKey(kKeyCycle[key % std::size(kKeyCycle)], 0);
    }
}

[[gnu::noinline]] void keysUnheard(ListeningToolkit& toolkit) {
    play(toolkit, false);
}

[[gnu::noinline]] void keysHeard(ListeningToolkit& toolkit) {
    play(toolkit, true);
}

}  // namespace

int main() {
    ListeningToolkit toolkit;
    installToolkit(&toolkit);
    theBoard = new GameBoard;
    tileGrid = new TileGrid(kBoardSize, kBoardSize);
    theBoard->bindTiles(*tileGrid);
    keysUnheard(toolkit);
    keysHeard(toolkit);
    std::printf("%d keys in keysUnheard and in keysHeard\n", kKeys);
    theBoard->release();
    return 0;
}
