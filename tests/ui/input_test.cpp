// The key handler: which keys move the board, the status check after each of them, and the
// play-again prompts on lost and won boards.
#include "ui/input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shell/key_codes.h"
#include "tests/support/board_text.h"
#include "tests/support/spy_board.h"
#include "tests/ui/toolkit_fixture.h"

namespace {

// Puts a SpyBoard in place of the board the key handler works on, after the base SetUp. Each test
// then sees the board calls as a list of names and picks the status through spy->status.
class SpyBoardTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        spy = new SpyBoard();
        theBoard = spy;
    }
    SpyBoard* spy = nullptr;  // owned as theBoard
};

struct MoveKey {
    int keyCode;
    const char* name;
    const char* move;
};

// The arrow keys and the W, S, A and D letters map to the same four moves. This table also drives
// the other-keys test and the ended-board test.
constexpr MoveKey kMoveKeys[] = {
    {KeyUp, "Up", "moveUp"},           {KeyDown, "Down", "moveDown"},
    {KeyLeft, "Left", "moveLeft"},     {KeyRight, "Right", "moveRight"},
    {letterKey('W'), "W", "moveUp"},   {letterKey('S'), "S", "moveDown"},
    {letterKey('A'), "A", "moveLeft"}, {letterKey('D'), "D", "moveRight"},
};

void PrintTo(const MoveKey& key, std::ostream* out) {
    *out << key.name;
}

class MoveKeyTest : public SpyBoardTest, public ::testing::WithParamInterface<MoveKey> {};

// A linear search of kMoveKeys, used to leave the move keys out of the every-byte sweep.
bool isMoveKey(int keyCode) {
    for (const MoveKey& key : kMoveKeys) {
        if (key.keyCode == keyCode) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST_P(MoveKeyTest, OneMoveThenTheStatusCheckWhateverTheModifiers) {
    const MoveKey& key = GetParam();
    // The values 1, 2 and 4 alone and the mixes 3 and 7 must all give the same two calls as no
    // modifier.
    for (int modifiers : {0, 1, 2, 4, 3, 7}) {
        SCOPED_TRACE("modifiers " + std::to_string(modifiers));
        spy->calls.clear();
        handleMoveKey(key.keyCode, modifiers);
        EXPECT_EQ(spy->calls, (std::vector<std::string>{key.move, "checkStatus"}));
    }
    EXPECT_TRUE(tk.prompts.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, MoveKeyTest, ::testing::ValuesIn(kMoveKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpyBoardTest, EveryOtherKeyDoesNothingNotEvenTheStatusCheck) {
    // With the status at Lost, any stray status check would show a prompt, and the final check
    // would catch it.
    spy->status = Lost;
    // Ready for a prompt that must not come.
    tk.scriptAnswers({false});
    // Move keys' codes with higher bits set, then every code of a byte.
    std::vector<int> codes = {-1, 0x100, KeyUp + 0x10000, letterKey('W') + 0x1000};
    // Every code from 0 to 255 that is not a move key, each tried bare and with Ctrl and Shift
    // held.
    for (int code = 0; code <= 0xff; ++code) {
        if (!isMoveKey(code)) {
            codes.push_back(code);
        }
    }
    for (int code : codes) {
        handleMoveKey(code, 0);
        handleMoveKey(code, ModifierCtrl | ModifierShift);
        // ASSERT stops the sweep at the first code that reached the board, so the message names
        // that code.
        ASSERT_TRUE(spy->calls.empty()) << "key code " << code;
    }
    EXPECT_TRUE(tk.prompts.empty());
}

namespace {

// One status outcome: answer is the scripted reply to the prompt, and newGame says whether the
// handler must then call newGame.
struct StatusCase {
    const char* name;
    GameStatus status;
    bool answer;
    const char* promptText;  // none when no prompt shows
    bool newGame;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusPromptTest : public SpyBoardTest, public ::testing::WithParamInterface<StatusCase> {};

}  // namespace

TEST_P(StatusPromptTest, PromptAndAnswerDecideOnANewGame) {
    const StatusCase& c = GetParam();
    spy->status = c.status;
    tk.scriptAnswers({c.answer});
    handleMoveKey(KeyLeft, 0);

    std::vector<std::string> expected = {"moveLeft", "checkStatus"};
    if (c.newGame) {
        expected.push_back("newGame");
    }
    EXPECT_EQ(spy->calls, expected);
    // Playing shows no prompt, so nothing more is checked. Lost and won boards must show exactly
    // one prompt, owned by the main window.
    if (c.promptText == nullptr) {
        EXPECT_TRUE(tk.prompts.empty());
        return;
    }
    ASSERT_EQ(tk.prompts.size(), 1u);
    EXPECT_EQ(tk.prompts[0].text, c.promptText);
    EXPECT_EQ(tk.prompts[0].title, "温馨提示!");
    EXPECT_EQ(tk.prompts[0].owner, mainWindow);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusPromptTest,
    ::testing::Values(StatusCase{"Playing", Playing, true, nullptr, false},
                      StatusCase{"LostNo", Lost, false, "Sorry你输了，是否再来一次？", false},
                      StatusCase{"LostYes", Lost, true, "Sorry你输了，是否再来一次？", true},
                      StatusCase{"WonNo", Won, false, "恭喜你赢了!!!，是否再来一次？", false},
                      StatusCase{"WonYes", Won, true, "恭喜你赢了!!!，是否再来一次？", true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A finished board written as board text, with the prompt its status must raise.
struct EndedBoard {
    const char* name;
    const char* cells;
    const char* promptText;
};

// Full, no two neighbours equal; the second holds a 2048 in the centre cell.
constexpr EndedBoard kEndedBoards[] = {
    {"Lost", "2 4 8 16 32 / 4 8 16 32 64 / 8 16 32 64 128 / 16 32 64 128 256 / 32 64 128 256 512",
     "Sorry你输了，是否再来一次？"},
    {"Won", "2 4 8 16 32 / 4 8 16 32 64 / 8 16 2048 64 128 / 16 32 64 128 256 / 32 64 128 256 512",
     "恭喜你赢了!!!，是否再来一次？"},
};

void PrintTo(const EndedBoard& board, std::ostream* out) {
    *out << board.name;
}

// The real board from startProgram is kept and only its cells are overwritten. Keys are then
// released through the toolkit rather than passed to handleMoveKey.
class EndedBoardTest : public ProgramTest, public ::testing::WithParamInterface<EndedBoard> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startProgram();
        *theBoard->cells = parseBoard(GetParam().cells);
    }
};

}  // namespace

// A fresh "no" is scripted for each of the eight move keys. Each key must show the prompt again
// and leave the cells as loaded, so 8 prompts show in all.
TEST_P(EndedBoardTest, NoKeepsTheBoardAndEveryMoveKeyAsksAgain) {
    const EndedBoard& board = GetParam();
    for (const MoveKey& key : kMoveKeys) {
        SCOPED_TRACE(key.name);
        tk.scriptAnswers({false});
        tk.releaseKey(key.keyCode);
        ASSERT_FALSE(tk.prompts.empty());
        EXPECT_EQ(tk.prompts.back().text, board.promptText);
        EXPECT_EQ(tk.prompts.back().title, "温馨提示!");
        EXPECT_EQ(tk.prompts.back().owner, mainWindow);
        EXPECT_EQ(boardText(*theBoard->cells), normalBoard(board.cells));
    }
    EXPECT_EQ(tk.prompts.size(), 8u);
}

TEST_P(EndedBoardTest, YesStartsANewGameWithTwoTiles) {
    tk.scriptAnswers({true});
    // The scripted draws decide the new tiles. The checks expect a 2 at column 2 row 3 and a 4 at
    // column 4 row 1, each with its caption shown, and an empty cell with a blank caption.
    tk.scriptDraws({2, 3, 1, 4, 1, 2});
    tk.releaseKey(letterKey('D'));

    ASSERT_EQ(tk.prompts.size(), 1u);
    EXPECT_EQ(tk.prompts[0].text, GetParam().promptText);
    EXPECT_EQ(boardText(*theBoard->cells),
              "0 0 0 4 0 / 0 0 0 0 0 / 0 2 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0");
    EXPECT_EQ(tk.control(tileGrid->at(2, 3)).caption, "2");
    EXPECT_EQ(tk.control(tileGrid->at(4, 1)).caption, "4");
    EXPECT_EQ(tk.control(tileGrid->at(3, 3)).caption, "");
}

INSTANTIATE_TEST_SUITE_P(Boards, EndedBoardTest, ::testing::ValuesIn(kEndedBoards),
                         [](const auto& info) { return std::string(info.param.name); });
