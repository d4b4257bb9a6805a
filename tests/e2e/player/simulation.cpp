// Games of the test player on GameBoard, through a recording toolkit whose draws are seeded and
// whose tile writes are dropped.
#include "tests/e2e/player/simulation.h"

#include <algorithm>
#include <iomanip>
#include <random>
#include <string>

#include "board/game_board.h"
#include "tests/support/recording_toolkit.h"

namespace simulation {

namespace {

class SeededToolkit : public RecordingToolkit {
public:
    explicit SeededToolkit(std::uint64_t seed) : random_(seed) {}
    void reseedRandom() override {}
    int drawRandom(int low, int high) override {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    // A whole game's repaints would otherwise pile up in the record.
    void setCaption(TileRef, const std::string&) override {}
    void setBackgroundColour(TileRef, ColourValue) override {}

private:
    std::mt19937_64 random_;
};

player::Board cellsOf(const GameBoard& board) {
    player::Board cells{};
    for (std::int32_t y = 1; y <= kBoardSize; ++y) {
        for (std::int32_t x = 1; x <= kBoardSize; ++x) {
            cells[(y - 1) * kBoardSize + (x - 1)] = board.cells->at(x, y);
        }
    }
    return cells;
}

void play(GameBoard& board, player::Move move) {
    switch (move) {
        case player::Move::Up:
            board.moveUp();
            break;
        case player::Move::Down:
            board.moveDown();
            break;
        case player::Move::Left:
            board.moveLeft();
            break;
        case player::Move::Right:
            board.moveRight();
            break;
    }
}

// Whether after is the model's slide of before with one new 2 or 4 on a cell the slide left
// empty, as a move that changes the board must give.
bool asModelled(const player::Board& before, player::Move move, const player::Board& after) {
    const player::Board expected = player::slide(before, move);
    int newTiles = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (after[i] != expected[i]) {
            if (expected[i] != 0 || (after[i] != 2 && after[i] != 4)) {
                return false;
            }
            ++newTiles;
        }
    }
    return expected != before && newTiles == 1;
}

bool holds2048(const player::Board& cells) {
    return std::find(cells.begin(), cells.end(), 2048) != cells.end();
}

int percentile(std::vector<int> values, double fraction) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    const std::size_t index = static_cast<std::size_t>(fraction * (values.size() - 1) + 0.5);
    return values[index];
}

void describe(std::ostream& out, const char* what, const std::vector<int>& values) {
    out << what << ": " << values.size() << " games";
    if (!values.empty()) {
        out << ", min " << percentile(values, 0) << ", median " << percentile(values, 0.5)
            << ", p90 " << percentile(values, 0.9) << ", p99 " << percentile(values, 0.99)
            << ", max " << percentile(values, 1);
    }
    out << "\n";
}

}  // namespace

GameRecord playGame(std::uint64_t gameSeed, const Plan& plan) {
    SeededToolkit toolkit(gameSeed);
    installToolkit(&toolkit);
    GameBoard board;
    board.newGame();
    GameRecord record;
    for (int moves = 1; moves <= plan.moveBudget + plan.playOnBudget; ++moves) {
        const bool playingOn = record.movesToWon >= 0;
        if (moves > (playingOn ? record.movesToWon + plan.playOnBudget : plan.moveBudget)) {
            break;
        }
        const player::Board before = cellsOf(board);
        const std::optional<player::Move> move = player::chooseMove(before, plan.corner);
        if (!move) {
            break;
        }
        play(board, *move);
        const player::Board after = cellsOf(board);
        record.mismatches += !asModelled(before, *move, after);
        const bool tile = holds2048(after);
        if (record.movesToTile < 0 && tile) {
            record.movesToTile = moves;
        }
        const GameStatus status = board.checkStatus();
        if (status == Lost) {
            record.lostAt = moves;
            break;
        }
        if (!playingOn) {
            if (status == Won) {
                record.movesToWon = moves;
            }
            continue;
        }
        record.heldBack += tile && status != Won;
        if (status == Won) {
            ++record.wonPlayingOn;
            if (moves - record.movesToWon >= plan.playOnAtLeast) {
                record.playOnMoves = moves - record.movesToWon;
                break;
            }
        }
    }
    record.finalBoard = cellsOf(board);
    board.release();
    installToolkit(nullptr);
    return record;
}

Summary playGames(int count, std::uint64_t seed, const Plan& plan) {
    Summary summary;
    for (int game = 0; game < count; ++game) {
        const GameRecord record = playGame(seed * 1000003 + static_cast<std::uint64_t>(game), plan);
        summary.completed += record.completed();
        summary.modelMismatches += record.mismatches;
        summary.games.push_back(record);
    }
    return summary;
}

void report(std::ostream& out, const Summary& summary, const Plan& plan) {
    std::vector<int> toTile;
    std::vector<int> toWon;
    std::vector<int> delays;
    std::vector<int> playOn;
    int delayed = 0;
    int lost = 0;
    std::vector<int> prompts;
    int heldBack = 0;
    int shownAndHeld = 0;
    for (const GameRecord& game : summary.games) {
        if (game.movesToTile >= 0) {
            toTile.push_back(game.movesToTile);
        }
        if (game.movesToWon >= 0) {
            toWon.push_back(game.movesToWon);
            delays.push_back(game.movesToWon - game.movesToTile);
            delayed += game.movesToWon > game.movesToTile;
        }
        if (game.playOnMoves >= 0) {
            playOn.push_back(game.playOnMoves);
            prompts.push_back(game.wonPlayingOn);
            heldBack += game.heldBack > 0;
            shownAndHeld += game.heldBack > 0 && game.wonPlayingOn > 1;
        }
        lost += game.lostAt >= 0;
    }
    out << "games: " << summary.games.size() << ", move budget " << plan.moveBudget
        << ", play on at least " << plan.playOnAtLeast << " moves, at most " << plan.playOnBudget
        << "\n";
    describe(out, "moves to the first 2048 tile", toTile);
    describe(out, "moves to the first Won status", toWon);
    describe(out, "moves from the first 2048 tile to the first Won", delays);
    out << "games whose first Won came after the move that made 2048: " << delayed << "\n";
    describe(out, "moves played on after the first Won", playOn);
    describe(out, "Won statuses while playing on, the last included", prompts);
    out << "games with a move while playing on where a 2048 tile showed but the status was not "
           "Won: "
        << heldBack << "; such a move and Won again before the last: " << shownAndHeld << "\n";
    out << "games lost: " << lost << "\n";
    for (std::size_t game = 0; game < summary.games.size(); ++game) {
        const GameRecord& record = summary.games[game];
        if (record.completed()) {
            continue;
        }
        out << "game " << game << " fell short: first 2048 tile " << record.movesToTile
            << ", first Won " << record.movesToWon << ", lost " << record.lostAt
            << ", Won statuses playing on " << record.wonPlayingOn << "; last board:\n";
        for (std::size_t cell = 0; cell < record.finalBoard.size(); ++cell) {
            out << std::setw(6) << record.finalBoard[cell] << (cell % 5 == 4 ? "\n" : "");
        }
    }
}

}  // namespace simulation
