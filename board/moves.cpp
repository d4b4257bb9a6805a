// The four moves. Every line is read in ascending index order and merged from its first value;
// moves down and right then pack the merged line against the far end, so a column 2, 2, 2 moved
// down ends as 4 above 2. That order is the game's own rule.
#include "board/game_board.h"

void GameBoard::moveUp() {
    playMove(true, false);
}
void GameBoard::moveDown() {
    playMove(true, true);
}
void GameBoard::moveLeft() {
    playMove(false, false);
}
void GameBoard::moveRight() {
    playMove(false, true);
}

void GameBoard::playMove(bool alongColumns, bool packAtFarEnd) {
    std::int32_t& lineCursor = alongColumns ? cursorX : cursorY;
    std::int32_t& positionCursor = alongColumns ? cursorY : cursorX;
    bool changed = false;

    for (lineCursor = 1; lineCursor <= kBoardSize; ++lineCursor) {
        Line workingLine(kBoardSize);
        for (positionCursor = 1; positionCursor <= kBoardSize; ++positionCursor) {
            workingLine.at(positionCursor) = cells->at(cursorX, cursorY);
            cells->at(cursorX, cursorY) = 0;
        }
        const Line preMergeCopy = workingLine;

        mergeLine(workingLine);
        if (packAtFarEnd) {
            padLine(workingLine);
        }

        const std::int32_t n = workingLine.length();
        for (positionCursor = 1; positionCursor <= n; ++positionCursor) {
            cells->at(cursorX, cursorY) = workingLine.at(positionCursor);
            if (workingLine.at(positionCursor) != preMergeCopy.at(positionCursor)) {
                changed = true;
            }
        }
    }

    if (changed) {
        spawnTile();
    }
    redraw();
}
