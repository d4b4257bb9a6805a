// Whole games of the test player on the game's own board (its rules and its status check), with
// seeded random draws for the new tiles, played the way the end-to-end test plays: to the first
// won status, then on past the declined prompt for a number of moves and up to the next won
// status. Every move is also checked against the player's own model of the rules.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "tests/e2e/player/player.h"

namespace simulation {

struct Plan {
    player::Corner corner = player::Corner::TopLeft;
    int moveBudget = 3000;   // moves allowed to reach the first won status
    int playOnAtLeast = 10;  // moves to play on after it before a won status ends the game
    int playOnBudget = 300;  // moves allowed after it for that
};

// One game; moves are counted from the opening board, -1 where it never happened.
struct GameRecord {
    int movesToTile = -1;  // the first move after which a 2048 tile is on the board
    int movesToWon = -1;   // the first move after which the status check says Won
    int lostAt = -1;       // a move after which it says Lost
    int playOnMoves = -1;  // moves after the first Won to the Won that ends the game
    int wonPlayingOn = 0;  // Won statuses after the first one, the last one included
    int heldBack = 0;      // moves after the first Won with a 2048 tile but no Won
    int mismatches = 0;    // moves whose result the player's model did not predict
    player::Board finalBoard{};

    bool completed() const { return movesToWon >= 0 && playOnMoves >= 0 && lostAt < 0; }
};

struct Summary {
    std::vector<GameRecord> games;
    int completed = 0;
    int modelMismatches = 0;
};

// Plays games numbered 0 to count − 1; game g draws from a generator seeded with seed and g.
Summary playGames(int count, std::uint64_t seed, const Plan& plan);
GameRecord playGame(std::uint64_t gameSeed, const Plan& plan);

void report(std::ostream& out, const Summary& summary, const Plan& plan);

}  // namespace simulation
