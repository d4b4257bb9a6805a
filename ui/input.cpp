// Input handlers.
#include "ui/input.h"

#include <cstdlib>

#include "shell/key_codes.h"
#include "shell/program.h"
#include "ui/main_window.h"
#include "ui/narration.h"

namespace {

// Whether a move key was played since the game began: a screen reader that starts listening then
// is told the board rather than the new game.
bool playedSinceGameBegan = false;

struct MoveKey {
    int keyCode;
    void (GameBoard::*move)();
    MoveDirection direction;
};

// In the order they are tested.
constexpr MoveKey kMoveKeys[] = {
    {KeyUp, &GameBoard::moveUp, MoveDirection::Up},
    {KeyDown, &GameBoard::moveDown, MoveDirection::Down},
    {KeyLeft, &GameBoard::moveLeft, MoveDirection::Left},
    {KeyRight, &GameBoard::moveRight, MoveDirection::Right},
    {letterKey('W'), &GameBoard::moveUp, MoveDirection::Up},
    {letterKey('S'), &GameBoard::moveDown, MoveDirection::Down},
    {letterKey('A'), &GameBoard::moveLeft, MoveDirection::Left},
    {letterKey('D'), &GameBoard::moveRight, MoveDirection::Right},
};

void offerNewGame(const char* text) {
    Toolkit& tk = toolkit();
    if (tk.askYesNo(mainWindow, text, kPromptTitle)) {
        theBoard->newGame();
        gameBegins();
        if (tk.assistiveTechnologyListens()) {
            tk.announce(mainWindow, newGameNarration(*theBoard->cells));
        }
    }
}

// Plays one move, and tells a listening screen reader what it did.
void playMove(const MoveKey& key) {
    Toolkit& tk = toolkit();
    playedSinceGameBegan = true;
    if (!tk.assistiveTechnologyListens()) {
        (theBoard->*key.move)();
        return;
    }
    const CellGrid before = *theBoard->cells;
    (theBoard->*key.move)();
    tk.announce(mainWindow, moveNarration(key.direction, before, *theBoard->cells));
}

// One step of a collapse loop; false once the window no longer shrinks, as under a window
// manager that keeps a minimum size.
bool shrinkStep(TileRef window, int (Toolkit::*size)(TileRef),
                void (Toolkit::*setSize)(TileRef, int), int (Toolkit::*place)(TileRef),
                void (Toolkit::*setPlace)(TileRef, int)) {
    Toolkit& tk = toolkit();
    const int before = (tk.*size)(window);
    (tk.*setSize)(window, static_cast<int>((tk.*size)(window)-4.0));
    (tk.*setPlace)(window, static_cast<int>((tk.*place)(window) + 2.0));
    return (tk.*size)(window) < before;
}

}  // namespace

void gameBegins() {
    playedSinceGameBegan = false;
}

std::string narrateGameNow() {
    return playedSinceGameBegan ? boardNarration(*theBoard->cells)
                                : newGameNarration(*theBoard->cells);
}

void handleMoveKey(int keyCode, int /*modifiers*/) {
    for (const MoveKey& key : kMoveKeys) {
        if (key.keyCode != keyCode) {
            continue;
        }
        playMove(key);
        switch (theBoard->checkStatus()) {
            case Lost:
                offerNewGame(kLostText);
                break;
            case Won:
                offerNewGame(kWonText);
                break;
            case Playing:
                break;
        }
        return;
    }
}

void collapseAndExit(TileRef window) {
    Toolkit& tk = toolkit();
    while (tk.height(window) > 2 && shrinkStep(window, &Toolkit::height, &Toolkit::setHeight,
                                               &Toolkit::top, &Toolkit::setTop)) {
    }
    while (tk.width(window) > 2 && shrinkStep(window, &Toolkit::width, &Toolkit::setWidth,
                                              &Toolkit::left, &Toolkit::setLeft)) {
    }
    tk.endProgram(0);
    // endProgram never returns; the compiler cannot see that through a virtual call.
    std::abort();
}
