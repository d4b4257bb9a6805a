// The test player as a program. "play" reads boards from standard input, one per line as 25
// values row by row from the top, and answers each with the move it picks (up, down, left, right,
// or none). "simulate" plays whole games on the game's own board with seeded random draws, the
// way the end-to-end test plays them, and reports how often and how fast they are won.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/e2e/player/player.h"
#include "tests/e2e/player/simulation.h"

namespace {

int usage() {
    std::cerr << "usage: won_player play [--corner C]\n"
                 "       won_player simulate [--games N] [--seed S] [--corner C] [--budget M]\n"
                 "                           [--play-on M] [--play-on-budget M] [--require K]\n"
                 "corners: top-left (default), top-right, bottom-left, bottom-right\n";
    return 2;
}

int play(player::Corner corner) {
    std::string text;
    while (std::getline(std::cin, text)) {
        std::istringstream in(text);
        player::Board board{};
        for (std::int32_t& cell : board) {
            if (!(in >> cell)) {
                std::cerr << "won_player: a board needs 25 values: \"" << text << "\"\n";
                return 2;
            }
        }
        const std::optional<player::Move> move = player::chooseMove(board, corner);
        std::cout << (move ? player::moveName(*move) : "none") << std::endl;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string mode = argv[1];
    player::Corner corner = player::Corner::TopLeft;
    simulation::Plan plan;
    int games = 1000;
    std::uint64_t seed = 1;
    int require = -1;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string value = argv[++i];
        if (option == "--corner") {
            const std::optional<player::Corner> named = player::cornerNamed(value);
            if (!named) {
                return usage();
            }
            corner = *named;
        } else if (option == "--games") {
            games = std::atoi(value.c_str());
        } else if (option == "--seed") {
            seed = std::strtoull(value.c_str(), nullptr, 10);
        } else if (option == "--budget") {
            plan.moveBudget = std::atoi(value.c_str());
        } else if (option == "--play-on") {
            plan.playOnAtLeast = std::atoi(value.c_str());
        } else if (option == "--play-on-budget") {
            plan.playOnBudget = std::atoi(value.c_str());
        } else if (option == "--require") {
            require = std::atoi(value.c_str());
        } else {
            return usage();
        }
    }
    if (mode == "play") {
        return play(corner);
    }
    if (mode != "simulate" || games < 1) {
        return usage();
    }
    if (require < 0) {
        require = (games * 995 + 999) / 1000;
    }
    plan.corner = corner;
    const auto start = std::chrono::steady_clock::now();
    const simulation::Summary summary = simulation::playGames(games, seed, plan);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulation::report(std::cout, summary, plan);
    std::cout << "time: " << seconds << " s\n";
    const bool passed = summary.completed >= require && summary.modelMismatches == 0;
    std::cout << (passed ? "PASSED" : "FAILED") << ": " << summary.completed << " of " << games
              << " games went the whole way, " << require << " required; "
              << summary.modelMismatches << " moves differed from the player's model\n";
    return passed ? 0 : 1;
}
