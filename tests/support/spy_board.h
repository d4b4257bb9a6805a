// A board for tests of the window's handlers: the moves and the status check only note that they
// ran (so the board keeps whatever cells the test gave it), the status is the test's to choose,
// and newGame notes its call and, when asked to, also starts the game for real.
#pragma once

#include <string>
#include <vector>

#include "board/game_board.h"

class SpyBoard : public GameBoard {
public:
    explicit SpyBoard(bool newGameStartsGame = false) : newGameStartsGame_(newGameStartsGame) {}

    void moveUp() override { calls.push_back("moveUp"); }
    void moveDown() override { calls.push_back("moveDown"); }
    void moveLeft() override { calls.push_back("moveLeft"); }
    void moveRight() override { calls.push_back("moveRight"); }
    GameStatus checkStatus() override {
        calls.push_back("checkStatus");
        return status;
    }
    void newGame() override {
        calls.push_back("newGame");
        if (newGameStartsGame_) {
            GameBoard::newGame();
        }
    }

    std::vector<std::string> calls;
    GameStatus status = Playing;

private:
    bool newGameStartsGame_;
};
