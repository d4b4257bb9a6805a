// Input through real Qt events: key releases on the main window reaching the move handler (and
// only real releases), the key codes and modifier flags the window passes on, the play-again
// prompt answered every way, right-button releases over tiles and the backdrop, and dragging.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include "shell/key_codes.h"
#include "shell/program.h"
#include "tests/widgets/window_fixture.h"
#include "ui/input.h"
#include "ui/main_window.h"

namespace {

using Calls = std::vector<std::string>;

// Returns the spy that the environment made the program's board. The pointer is set once for the
// whole process, so every suite here shares the same spy and must clear its calls itself.
SpyBoard& board() {
    return *windows().board;
}

// Each test starts with the main window active and holding the keyboard, and a clean spy.
class MainWindowInput : public ::testing::Test {
protected:
    // A case in this file may leave the status at Lost or Won. A move key released on such a board
    // opens the play-again prompt, and with no watcher nothing would answer it, so the status is
    // put back to Playing before any key. The ASSERT in SetUp ends the test early if the window
    // never becomes active.
    void SetUp() override {
        board().calls.clear();
        board().status = Playing;
        windows().main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(windows().main));
    }
    // This runs even after a failed assertion, so a prompt case that stops midway still leaves the
    // shared board at Playing for the next suite.
    void TearDown() override { board().status = Playing; }

    // The QWindow behind the main widget. The QTest key and mouse calls in this file aim at it
    // rather than at the widget.
    static QWindow* mainHandle() { return windows().main->windowHandle(); }
};

// --- Keys on the main window ---

struct KeyCase {
    // Becomes the test's name suffix through the lambda at the end of INSTANTIATE_TEST_SUITE_P.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* move;  // null: the key moves nothing and checks nothing
};

class MainWindowKeys : public MainWindowInput, public ::testing::WithParamInterface<KeyCase> {};

// A press alone must record nothing. The release must then record the move followed by the status
// check, in that order. For example, CtrlW gives {"moveUp", "checkStatus"} and Space gives {}.
TEST_P(MainWindowKeys, ReleaseRunsItsMoveThenTheStatusCheck) {
    const KeyCase& key = GetParam();
    QTest::keyPress(mainHandle(), key.key, key.modifiers);
    EXPECT_EQ(board().calls, Calls{}) << "a press moves nothing";
    QTest::keyRelease(mainHandle(), key.key, key.modifiers);
    EXPECT_EQ(board().calls, (key.move == nullptr ? Calls{} : Calls{key.move, "checkStatus"}));
}

// These are short names, so the case lines stay readable. They combine with | into one flag set,
// as in CtrlShiftW.
const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

// Arrows and WASD move whatever modifiers are held, even Ctrl, Alt or Shift. Other keys record
// nothing, including Shift pressed alone and '!', which is typed with Shift.
INSTANTIATE_TEST_SUITE_P(
    Keys, MainWindowKeys,
    ::testing::Values(
        KeyCase{"Up", Qt::Key_Up, kNone, "moveUp"},
        KeyCase{"Down", Qt::Key_Down, kNone, "moveDown"},
        KeyCase{"Left", Qt::Key_Left, kNone, "moveLeft"},
        KeyCase{"Right", Qt::Key_Right, kNone, "moveRight"},
        KeyCase{"ShiftRight", Qt::Key_Right, kShift, "moveRight"},
        KeyCase{"W", Qt::Key_W, kNone, "moveUp"}, KeyCase{"ShiftW", Qt::Key_W, kShift, "moveUp"},
        KeyCase{"CtrlW", Qt::Key_W, kCtrl, "moveUp"},
        KeyCase{"CtrlShiftW", Qt::Key_W, kCtrl | kShift, "moveUp"},
        KeyCase{"S", Qt::Key_S, kNone, "moveDown"},
        KeyCase{"AltS", Qt::Key_S, Qt::AltModifier, "moveDown"},
        KeyCase{"A", Qt::Key_A, kNone, "moveLeft"},
        KeyCase{"ShiftA", Qt::Key_A, kShift, "moveLeft"},
        KeyCase{"D", Qt::Key_D, kNone, "moveRight"},
        KeyCase{"CtrlD", Qt::Key_D, kCtrl, "moveRight"},
        KeyCase{"Space", Qt::Key_Space, kNone, nullptr},
        KeyCase{"Return", Qt::Key_Return, kNone, nullptr},
        KeyCase{"Escape", Qt::Key_Escape, kNone, nullptr},
        KeyCase{"Digit5", Qt::Key_5, kNone, nullptr}, KeyCase{"F5", Qt::Key_F5, kNone, nullptr},
        KeyCase{"Q", Qt::Key_Q, kNone, nullptr}, KeyCase{"Home", Qt::Key_Home, kNone, nullptr},
        KeyCase{"ShiftAlone", Qt::Key_Shift, kShift, nullptr},
        KeyCase{"Exclam", Qt::Key_Exclam, kShift, nullptr}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Qt reports a held key as release/press pairs marked auto-repeat. The events are sent straight to
// the widget so each one carries exactly that flag. Five such pairs must record nothing, and only
// the final unmarked release moves once.
TEST_F(MainWindowInput, HeldKeyMovesOnceAtTheRealRelease) {
    GameWindow& window = *windows().main;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    for (int repeat = 0; repeat < 5; ++repeat) {
        // The trailing true marks the event as auto-repeated. The empty QString is the text that
        // precedes it in the constructor.
        QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&window, &repeatRelease);
        QApplication::sendEvent(&window, &repeatPress);
    }
    EXPECT_EQ(board().calls, Calls{});
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&window, &release);
    EXPECT_EQ(board().calls, (Calls{"moveDown", "checkStatus"}));
}

// --- Key codes and modifier flags as the window passes them on (probe window) ---

struct KeyCodeCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // When the code is 0, the case expects an empty record rather than a (0, 0) pair.
    int code;  // 0: the handler is not called
    // The flags go by the cases: Ctrl is 1, Shift is 2 and Alt is 4, added together. CtrlShiftAltZ
    // gives 1 + 2 + 4 = 7. The keypad modifier adds nothing.
    int flags;
};

// These tests have no fixture and need no active window. The event goes straight to the probe,
// whose key handler appends to windows().keys.
class WindowKeyCodes : public ::testing::TestWithParam<KeyCodeCase> {};

TEST_P(WindowKeyCodes, ReleasePassesTheVirtualKeyCodeAndModifierFlags) {
    const KeyCodeCase& key = GetParam();
    // windows().keys lives in the shared struct and accumulates across tests, so it is emptied
    // first.
    windows().keys.clear();
    // One event, without the modifier keys' own releases that QTest adds.
    QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers);
    QApplication::sendEvent(windows().probe, &release);
    using Keys = std::vector<std::pair<int, int>>;
    EXPECT_EQ(windows().keys, (key.code == 0 ? Keys{} : Keys{{key.code, key.flags}}));
}

// KeypadUp and keypad Enter show that the keypad flag changes neither the code nor the flags, and
// Enter gives the same code as Return. Exclam and Key_unknown reach no handler.
INSTANTIATE_TEST_SUITE_P(
    Codes, WindowKeyCodes,
    ::testing::Values(KeyCodeCase{"Left", Qt::Key_Left, kNone, KeyLeft, 0},
                      KeyCodeCase{"Up", Qt::Key_Up, kNone, KeyUp, 0},
                      KeyCodeCase{"Right", Qt::Key_Right, kNone, KeyRight, 0},
                      KeyCodeCase{"Down", Qt::Key_Down, kNone, KeyDown, 0},
                      KeyCodeCase{"A", Qt::Key_A, kNone, letterKey('A'), 0},
                      KeyCodeCase{"CtrlW", Qt::Key_W, kCtrl, letterKey('W'), 1},
                      KeyCodeCase{"ShiftW", Qt::Key_W, kShift, letterKey('W'), 2},
                      KeyCodeCase{"AltW", Qt::Key_W, Qt::AltModifier, letterKey('W'), 4},
                      KeyCodeCase{"CtrlShiftAltZ", Qt::Key_Z, kCtrl | kShift | Qt::AltModifier,
                                  letterKey('Z'), 7},
                      KeyCodeCase{"KeypadUp", Qt::Key_Up, Qt::KeypadModifier, KeyUp, 0},
                      KeyCodeCase{"Digit0", Qt::Key_0, kNone, digitKey(0), 0},
                      KeyCodeCase{"Digit9", Qt::Key_9, kNone, digitKey(9), 0},
                      KeyCodeCase{"F1", Qt::Key_F1, kNone, functionKey(1), 0},
                      KeyCodeCase{"F24", Qt::Key_F24, kNone, functionKey(24), 0},
                      KeyCodeCase{"Backspace", Qt::Key_Backspace, kNone, KeyBackspace, 0},
                      KeyCodeCase{"Tab", Qt::Key_Tab, kNone, KeyTab, 0},
                      KeyCodeCase{"Return", Qt::Key_Return, kNone, KeyReturn, 0},
                      KeyCodeCase{"Enter", Qt::Key_Enter, Qt::KeypadModifier, KeyReturn, 0},
                      // Once released, Shift is no longer held.
                      KeyCodeCase{"Shift", Qt::Key_Shift, kShift, KeyShift, 0},
                      KeyCodeCase{"Escape", Qt::Key_Escape, kNone, KeyEscape, 0},
                      KeyCodeCase{"Space", Qt::Key_Space, kNone, KeySpace, 0},
                      KeyCodeCase{"PageUp", Qt::Key_PageUp, kNone, KeyPageUp, 0},
                      KeyCodeCase{"Home", Qt::Key_Home, kNone, KeyHome, 0},
                      KeyCodeCase{"Delete", Qt::Key_Delete, kNone, KeyDelete, 0},
                      KeyCodeCase{"Exclam", Qt::Key_Exclam, kShift, 0, 0},
                      KeyCodeCase{"Unknown", Qt::Key_unknown, kNone, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCodeCase>& info) { return std::string(info.param.name); });

// An auto-repeated release must not reach the probe's key handler at all.
TEST(WindowKeyCodes, AutoRepeatedReleaseIsNotPassedOn) {
    windows().keys.clear();
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(windows().probe, &repeatRelease);
    EXPECT_TRUE(windows().keys.empty());
}

// --- The play-again prompt, through a move key on a lost or won board ---

enum class Answer { ClickYes, ClickNo, Return, Escape, Close };

// This is filled inside the prompt's own event loop and read by the test after the box has closed.
// For that reason it holds copies, apart from the parent pointer, which is compared only.
struct PromptSeen {
    bool shown = false;
    std::string title;
    std::string text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool modal = false;
    QWidget* parent = nullptr;
    // The spy's calls at the moment the box showed, taken after the extra Left release in check.
    Calls callsWhileOpen;
};

// Watches the event loop the prompt runs; when the prompt shows, notes it, releases a move key on
// the main window (which must do nothing) and answers.
class PromptAnswerer {
public:
    explicit PromptAnswerer(Answer answer) : answer_(answer) {}

    PromptSeen seen;

private:
    // This runs from the PromptWatch timer while the modal box is running its loop.
    void check(QMessageBox* box) {
        seen.shown = true;
        seen.title = box->windowTitle().toStdString();
        seen.text = box->text().toStdString();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.modal = box->isModal();
        seen.parent = box->parentWidget();
        // The test expects this release, made while the box is open, to add nothing to the spy's
        // calls.
        QTest::keyRelease(windows().main->windowHandle(), Qt::Key_Left);
        seen.callsWhileOpen = board().calls;
        // ClickYes and Return count as a yes: LostReturn expects a new game, so Return presses
        // Yes. ClickNo, Escape and Close count as a no.
        switch (answer_) {
            case Answer::ClickYes:
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                break;
            case Answer::ClickNo:
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                break;
            case Answer::Return:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Answer::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Answer::Close:
                box->close();
                break;
        }
    }

    Answer answer_;
    // The watch is declared after seen and answer_, so both are built before its timer can call
    // check. It also starts polling as soon as it is constructed, so an answerer must exist before
    // the key release that opens the box.
    PromptWatch watch_{[this](QMessageBox& box) { check(&box); }};
};

struct PromptCase {
    const char* name;
    GameStatus status;
    Answer answer;
    // Whether this answer must add newGame to the spy's calls.
    bool yes;
};

class PlayAgainPrompt : public MainWindowInput, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PlayAgainPrompt, ShowsModalQuestionAndYesAloneStartsANewGame) {
    const PromptCase& prompt = GetParam();
    board().status = prompt.status;
    PromptAnswerer answerer(prompt.answer);
    // The box runs modally inside the key handler. This call therefore returns only after check
    // has noted and answered the box, which is why seen is already filled on the next line.
    QTest::keyRelease(mainHandle(), Qt::Key_Up);

    const PromptSeen& seen = answerer.seen;
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, kPromptTitle);
    EXPECT_EQ(seen.text, prompt.status == Lost ? kLostText : kWonText);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.parent, windows().main);
    // Up's move and status check ran before the box opened, and the Left release inside the box
    // added nothing.
    EXPECT_EQ(seen.callsWhileOpen, (Calls{"moveUp", "checkStatus"}));

    Calls expected{"moveUp", "checkStatus"};
    if (prompt.yes) {
        expected.push_back("newGame");
    }
    // newGame comes only after the two calls from Up, and only for a yes.
    EXPECT_EQ(board().calls, expected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The main window has the keyboard back: the next key moves again.
    board().status = Playing;
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows().main));
    QTest::keyRelease(mainHandle(), Qt::Key_D);
    expected.insert(expected.end(), {"moveRight", "checkStatus"});
    EXPECT_EQ(board().calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, PlayAgainPrompt,
                         ::testing::Values(PromptCase{"LostYes", Lost, Answer::ClickYes, true},
                                           PromptCase{"LostNo", Lost, Answer::ClickNo, false},
                                           PromptCase{"LostReturn", Lost, Answer::Return, true},
                                           PromptCase{"WonEscape", Won, Answer::Escape, false},
                                           PromptCase{"WonClosed", Won, Answer::Close, false},
                                           PromptCase{"WonYes", Won, Answer::ClickYes, true}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) {
                             return std::string(info.param.name);
                         });

// The environment's spy was made with newGameStartsGame set, so a yes here fills its cells. Each
// tile label must then show its cell's value, blank for 0, and exactly two must carry a caption.
TEST_F(MainWindowInput, NewGameFromThePromptLeavesTwoFreshTilesOnTheWindow) {
    board().status = Lost;
    PromptAnswerer answerer(Answer::ClickYes);
    QTest::keyRelease(mainHandle(), Qt::Key_Up);
    ASSERT_TRUE(answerer.seen.shown);
    int captioned = 0;
    // Both coordinates run from 1 to kBoardSize inclusive, as tileGrid->at and cells->at are
    // indexed here.
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            // tileGrid gives the TileRef of the label at (x, y), and the toolkit maps that ref to
            // its widget.
            const auto* tile = qobject_cast<QLabel*>(windows().toolkit->widget(tileGrid->at(x, y)));
            const std::int32_t value = board().cells->at(x, y);
            EXPECT_EQ(tile->text().toStdString(), value == 0 ? "" : std::to_string(value));
            captioned += tile->text().isEmpty() ? 0 : 1;
        }
    }
    EXPECT_EQ(captioned, 2);
}

// --- Right-button releases (probe window: templates A and B, one clone of each) ---

enum class Spot { None, TileA, TileB, Backdrop, HiddenTemplate };

// HiddenTemplate is the centre of template A's own hidden place: (400, 400) + (50, 50) = (450,
// 450), inside its 100 x 100 rectangle. Backdrop and None share (500, 100), which lies to the
// right of where both clones were moved, at (20, 20) and (200, 20).
QPoint probePoint(Spot spot) {
    switch (spot) {
        case Spot::TileA:
            return centreOf(windows().probeTileA);
        case Spot::TileB:
            return centreOf(windows().probeTileB);
        case Spot::HiddenTemplate:
            return probeTemplateAPlace + QPoint(50, 50);
        case Spot::Backdrop:
        case Spot::None:
            break;
    }
    return {500, 100};
}

struct ReleaseCase {
    const char* name;
    Qt::MouseButton button;
    Spot press;
    Spot release;  // None: pressed, not released
    // The names the probe's right-release handlers record, in order. An empty list means no
    // handler runs.
    std::vector<std::string> handlers;
};

class RightRelease : public ::testing::TestWithParam<ReleaseCase> {};

// The handler is chosen by where the button is released, not where it was pressed. Pressing on the
// backdrop and releasing over clone A runs A, and the reverse runs nothing. A hidden template does
// not answer even at its own place, and the left and middle buttons run nothing.
TEST_P(RightRelease, RunsTheHandlerOfTheTemplateOfTheTileUnderThePointer) {
    const ReleaseCase& click = GetParam();
    QWindow* window = windows().probe->windowHandle();
    windows().rightReleases.clear();
    QTest::mousePress(window, click.button, {}, probePoint(click.press));
    if (click.release != Spot::None) {
        QTest::mouseRelease(window, click.button, {}, probePoint(click.release));
    }
    EXPECT_EQ(windows().rightReleases, click.handlers);
    // PressOnly still releases the button, over the backdrop and after the check, so no button is
    // held into the next test. Nothing is checked about that release.
    if (click.release == Spot::None) {
        QTest::mouseRelease(window, click.button, {}, probePoint(Spot::Backdrop));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spots, RightRelease,
    ::testing::Values(
        ReleaseCase{"OverCloneOfA", Qt::RightButton, Spot::TileA, Spot::TileA, {"A"}},
        ReleaseCase{"OverCloneOfB", Qt::RightButton, Spot::TileB, Spot::TileB, {"B"}},
        ReleaseCase{"OverBackdrop", Qt::RightButton, Spot::Backdrop, Spot::Backdrop, {}},
        ReleaseCase{"WhereHiddenTemplateLies",
                    Qt::RightButton,
                    Spot::HiddenTemplate,
                    Spot::HiddenTemplate,
                    {}},
        ReleaseCase{
            "PressOnBackdropReleaseOverTile", Qt::RightButton, Spot::Backdrop, Spot::TileA, {"A"}},
        ReleaseCase{
            "PressOnTileReleaseOverBackdrop", Qt::RightButton, Spot::TileA, Spot::Backdrop, {}},
        ReleaseCase{"PressOnATileReleaseOverB", Qt::RightButton, Spot::TileA, Spot::TileB, {"B"}},
        ReleaseCase{"PressOnly", Qt::RightButton, Spot::TileA, Spot::None, {}},
        ReleaseCase{"LeftButton", Qt::LeftButton, Spot::TileA, Spot::TileA, {}},
        ReleaseCase{"MiddleButton", Qt::MiddleButton, Spot::TileA, Spot::TileA, {}}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// Three right clicks at points the test treats as gaps in the main window. They must leave both
// the window's geometry and the board untouched.
TEST_F(MainWindowInput, RightReleaseOverTheBackdropLeavesWindowAndBoardAlone) {
    const QRect before = windows().main->geometry();
    QWindow* window = mainHandle();
    for (QPoint gap : {QPoint(158, 80), QPoint(12, 365), QPoint(715, 715)}) {
        QTest::mouseClick(window, Qt::RightButton, {}, gap);
    }
    EXPECT_EQ(windows().main->geometry(), before);
    EXPECT_EQ(board().calls, Calls{});
}

// --- Dragging the main window with the left button ---

class MainWindowDrag : public MainWindowInput, public ::testing::WithParamInterface<QPoint> {};

// The left button is pressed at the grip and the pointer moves by (40, 25). Because the window
// follows the pointer, the release at the same window-local grip is where the pointer now is. For
// example, a start of (100, 100) must end at (140, 125) with the size still 730 x 730, and the
// board must record nothing.
TEST_P(MainWindowDrag, LeftPressAnywhereDragsTheWindowAndLeavesTheBoardAlone) {
    GameWindow& window = *windows().main;
    const QPoint start = window.pos();
    const QPoint grip = GetParam();
    QTest::mousePress(mainHandle(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(mainHandle(), grip + QPoint(40, 25));
    // The window followed the pointer, so the pointer is over the grip again.
    QTest::mouseRelease(mainHandle(), Qt::LeftButton, {}, grip);
    EXPECT_EQ(window.pos(), start + QPoint(40, 25));
    EXPECT_EQ(window.size(), QSize(730, 730));
    EXPECT_EQ(board().calls, Calls{});
    // The window goes back to where it started, so later tests and the next grip begin from the
    // same position.
    windows().toolkit->move(mainWindow, start.x(), start.y());
}

// Each grip is a window-local point. (158, 80) is also one of the right-click points used in the
// test above.
INSTANTIATE_TEST_SUITE_P(Grips, MainWindowDrag,
                         ::testing::Values(QPoint(90, 90), QPoint(158, 80), QPoint(365, 365)));

}  // namespace
