// What a screen reader hears: each move's merges and new tile, found on boards written as text,
// including the moves down and right that pair from the top or left yet pack at the far end; a
// new game at the start and after Yes; the board on request; nothing built for a move while no
// assistive technology listens; and a screen reader that starts late hears the game as it stands.
#include "ui/narration.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "shell/key_codes.h"
#include "tests/support/board_text.h"
#include "tests/ui/toolkit_fixture.h"
#include "ui/input.h"

namespace {

struct Narrated {
    const char* name;
    MoveDirection direction;
    const char* before;
    const char* after;
    const char* said;
};

void PrintTo(const Narrated& n, std::ostream* out) {
    *out << n.name;
}

// The words are the recording toolkit's: English, the phrases' source.
class NarrationTest : public ProgramTest, public ::testing::WithParamInterface<Narrated> {};

constexpr Narrated kNarrated[] = {
    {"LeftMergeAndNewTile", MoveDirection::Left,
     "2 2 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     "4 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 2 / 0 0 0 0 0 / 0 0 0 0 0",
     "Left. Merged 4 at row 1 column 1. New 2 at row 3 column 5."},
    // 2, 2, 2 down a column: the top pair merges, then the line packs at the bottom.
    {"DownPairsFromTheTop", MoveDirection::Down,
     "2 0 0 0 0 / 2 0 0 0 0 / 2 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     "0 0 0 0 4 / 0 0 0 0 0 / 0 0 0 0 0 / 4 0 0 0 0 / 2 0 0 0 0",
     "Down. Merged 4 at row 4 column 1. New 4 at row 1 column 5."},
    {"RightTwoMergesInARow", MoveDirection::Right,
     "2 2 4 4 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     "0 0 0 4 8 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 2 0 0 0 0",
     "Right. Merged 4 at row 1 column 4, 8 at row 1 column 5. New 2 at row 5 column 1."},
    // The merged 4 meets a 4 that moved, and they stay apart.
    {"UpMergedBesideItsEqual", MoveDirection::Up,
     "0 0 8 0 0 / 0 0 0 0 0 / 0 0 8 0 0 / 0 0 4 0 0 / 2 0 0 0 0",
     "2 0 16 0 0 / 0 0 4 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 4",
     "Up. Merged 16 at row 1 column 3. New 4 at row 5 column 5."},
    {"SlideWithoutMerge", MoveDirection::Left,
     "0 0 0 0 2 / 0 0 0 4 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     "2 0 0 0 0 / 4 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 2 0 0 0", "Left. New 2 at row 5 column 2."},
    // Merges down two columns are said row by row, as every list of tiles is.
    {"DownMergesInBoardOrder", MoveDirection::Down,
     "2 4 0 0 0 / 2 4 0 0 0 / 0 8 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     "0 0 0 0 2 / 0 0 0 0 0 / 0 0 0 0 0 / 0 8 0 0 0 / 4 8 0 0 0",
     "Down. Merged 8 at row 4 column 2, 4 at row 5 column 1. New 2 at row 1 column 5."},
    {"Blocked", MoveDirection::Up, "2 4 0 0 0 / 4 2 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0",
     "2 4 0 0 0 / 4 2 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0", "Up. Nothing moved."},
};

TEST_P(NarrationTest, SaysTheDirectionEachMergeAndTheNewTile) {
    const Narrated& n = GetParam();
    EXPECT_EQ(moveNarration(n.direction, parseBoard(n.before), parseBoard(n.after)), n.said);
}

INSTANTIATE_TEST_SUITE_P(Moves, NarrationTest, ::testing::ValuesIn(kNarrated),
                         [](const auto& info) { return std::string(info.param.name); });

using BoardNarration = ProgramTest;

TEST_F(BoardNarration, EveryTileRowByRowOrEmpty) {
    const CellGrid board =
        parseBoard("0 0 0 0 0 / 0 8 0 0 2 / 0 0 0 0 0 / 0 0 0 0 0 / 2048 0 0 0 0");
    EXPECT_EQ(boardNarration(board),
              "Board: 8 at row 2 column 2, 2 at row 2 column 5, 2048 at row 5 column 1.");
    EXPECT_EQ(newGameNarration(board),
              "New game. 8 at row 2 column 2, 2 at row 2 column 5, 2048 at row 5 column 1.");
    EXPECT_EQ(boardNarration(CellGrid(kBoardSize, kBoardSize)), "Board: empty.");
}

using NarratedGameTest = ProgramTest;

constexpr const char* kOpening = "New game. 2 at row 1 column 1, 4 at row 5 column 5.";
// A lost board: Left moves nothing and asks to play again.
constexpr const char* kLostBoard =
    "2 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512";

TEST_F(NarratedGameTest, NothingIsSaidUntilAScreenReaderStartsWhichHearsTheOpening) {
    startProgram();
    EXPECT_EQ(tk.announcements, std::vector<std::string>{});
    EXPECT_EQ(tk.description(mainWindow), "Board: 2 at row 1 column 1, 4 at row 5 column 5.");
    tk.screenReaderStarts();
    EXPECT_EQ(tk.announcements, std::vector<std::string>{kOpening});
}

TEST_F(NarratedGameTest, MovesAreAnnouncedOnlyWhileAssistiveTechnologyListens) {
    startProgram();
    tk.scriptDraws({2, 4, 1});
    tk.releaseKey(KeyLeft);  // left: the 4 slides to column 1, a 2 appears at row 4 column 2
    EXPECT_EQ(tk.announcements, std::vector<std::string>{});

    // Started after a move, a screen reader hears the board as it stands, not the opening.
    tk.screenReaderStarts();
    tk.scriptDraws({3, 1, 1});
    tk.releaseKey(KeyUp);  // up: the 4 closes up under the 2, the other 2 rises to row 1
    tk.releaseKey(KeyUp);  // nothing left to move up
    EXPECT_EQ(tk.announcements,
              (std::vector<std::string>{
                  "Board: 2 at row 1 column 1, 2 at row 4 column 2, 4 at row 5 column 1.",
                  "Up. New 2 at row 1 column 3.", "Up. Nothing moved."}));
    EXPECT_EQ(tk.description(mainWindow),
              "Board: 2 at row 1 column 1, 2 at row 1 column 2, 2 at row 1 column 3, "
              "4 at row 2 column 1.");
}

TEST_F(NarratedGameTest, AScreenReaderStartingAfterANewGameHearsItsTiles) {
    startProgram();
    *theBoard->cells = parseBoard(kLostBoard);
    tk.scriptAnswers({true});
    tk.scriptDraws({2, 3, 1, 4, 1, 2});
    tk.releaseKey(KeyLeft);
    ASSERT_EQ(tk.prompts.size(), 1u);
    EXPECT_EQ(tk.announcements, std::vector<std::string>{});
    tk.screenReaderStarts();
    EXPECT_EQ(tk.announcements,
              std::vector<std::string>{"New game. 4 at row 1 column 4, 2 at row 3 column 2."});
}

TEST_F(NarratedGameTest, YesAnnouncesTheNewGameNoAnnouncesNothingMore) {
    startProgram();
    tk.screenReaderStarts();
    *theBoard->cells = parseBoard(kLostBoard);
    tk.scriptAnswers({false, true});
    tk.releaseKey(KeyLeft);
    EXPECT_EQ(tk.announcements.back(), "Left. Nothing moved.");
    tk.scriptDraws({2, 3, 1, 4, 1, 2});
    tk.releaseKey(KeyLeft);
    ASSERT_EQ(tk.prompts.size(), 2u);
    EXPECT_EQ(tk.announcements,
              (std::vector<std::string>{kOpening, "Left. Nothing moved.", "Left. Nothing moved.",
                                        "New game. 4 at row 1 column 4, 2 at row 3 column 2."}));
}

}  // namespace
