// What assistive technology reads of the main window, asked of Qt as its bridge asks: a frame
// named by the title and described by its tiles, holding its announcement and the board as a
// 5 × 5 table in board order, each cell named by its caption or "empty" and knowing its row and
// column; nothing of the hidden template, the backdrop or any label the program did not declare
// a cell, and no board on a window without one; announcements waiting for the focus and for a
// screen reader, and one that starts after moves and new games hearing the game as it is then.
// What a listening screen reader hears is checked end to end (tests/e2e/test_accessibility.py,
// tests/e2e/test_orca.py).
#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/fatal.h"
#include "shell/program.h"
#include "shell/qt/announcement.h"

// Qt's platform interface, through which the tests start and stop a screen reader.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include "shell/qt/qt_messages.h"
#include "tests/support/board_text.h"
#include "tests/widgets/window_fixture.h"
#include "ui/main_window.h"
#include "ui/narration.h"

namespace {

QAccessibleInterface* frame() {
    return QAccessible::queryAccessibleInterface(windows().main);
}

QAccessibleInterface* table() {
    return frame()->child(0);
}

// The tile of column x and row y, both counted from 1.
QObject* tile(int x, int y) {
    return windows().toolkit->widget(tileGrid->at(x, y));
}

void showBoard(const std::string& text) {
    *theBoard->cells = parseBoard(text);
    theBoard->redraw();
}

// Every interface beneath one, depth first.
void collect(QAccessibleInterface* from, std::vector<QAccessibleInterface*>& into) {
    for (int index = 0; index < from->childCount(); ++index) {
        QAccessibleInterface* child = from->child(index);
        ASSERT_NE(child, nullptr) << "child " << index;
        EXPECT_EQ(child->parent(), from);
        EXPECT_EQ(from->indexOfChild(child), index);
        into.push_back(child);
        collect(child, into);
    }
}

TEST(Accessibility, WindowIsAFrameHoldingTheBoardTableAndItsAnnouncement) {
    QAccessibleInterface* window = frame();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Ulvreth_2048"));
    ASSERT_EQ(window->childCount(), 2);
    // The window's notification, unnamed while no screen reader has heard anything; it takes no
    // room on the board.
    QAccessibleInterface* announcement = window->child(1);
    EXPECT_EQ(announcement->role(), QAccessible::Notification);
    EXPECT_EQ(announcement->text(QAccessible::Name), QString());
    EXPECT_TRUE(announcement->rect().isEmpty());

    QAccessibleInterface* board = table();
    EXPECT_EQ(board->role(), QAccessible::Table);
    EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("Board"));
    ASSERT_NE(board->tableInterface(), nullptr);
    EXPECT_EQ(board->tableInterface()->rowCount(), 5);
    EXPECT_EQ(board->tableInterface()->columnCount(), 5);

    std::vector<QAccessibleInterface*> beneath;
    collect(window, beneath);
    ASSERT_EQ(beneath.size(), 27u);
    std::set<QObject*> tiles;
    for (QAccessibleInterface* below : beneath) {
        if (below != board && below != announcement) {
            EXPECT_EQ(below->role(), QAccessible::Cell);
            tiles.insert(below->object());
        }
    }
    std::set<QObject*> expected;
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            expected.insert(tile(x, y));
        }
    }
    EXPECT_EQ(tiles, expected);
    // The template and the backdrop are labels of the window, yet not in its tree.
    for (TileRef hidden : {标签1, 标签2}) {
        QObject* label = windows().toolkit->widget(hidden);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(tiles.count(label), 0u);
        EXPECT_EQ(window->indexOfChild(QAccessible::queryAccessibleInterface(label)), -1);
    }
}

TEST(Accessibility, CellsAreNamedByCaptionInBoardOrder) {
    // Every value differs by place, so a cell read from the wrong row or column shows.
    showBoard("2 4 8 16 32 / 64 128 256 512 1024 / 2048 0 4 0 8 / 0 2 0 4 0 / 16 0 0 0 4096");
    QAccessibleInterface* board = table();
    QAccessibleTableInterface* grid = board->tableInterface();
    ASSERT_NE(grid, nullptr);
    for (int row = 0; row < kBoardSize; ++row) {
        for (int column = 0; column < kBoardSize; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
            QAccessibleInterface* cell = grid->cellAt(row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->object(), tile(column + 1, row + 1));
            const std::int32_t value = theBoard->cells->at(column + 1, row + 1);
            const QString caption = qobject_cast<QLabel*>(cell->object())->text();
            EXPECT_EQ(caption.isEmpty(), value == 0);
            EXPECT_EQ(cell->text(QAccessible::Name),
                      value == 0 ? QStringLiteral("empty") : caption);
            ASSERT_NE(cell->tableCellInterface(), nullptr);
            EXPECT_EQ(cell->tableCellInterface()->rowIndex(), row);
            EXPECT_EQ(cell->tableCellInterface()->columnIndex(), column);
            EXPECT_EQ(cell->tableCellInterface()->table(), board);
            EXPECT_EQ(board->child(row * kBoardSize + column), cell);
            EXPECT_EQ(board->indexOfChild(cell), row * kBoardSize + column);
            EXPECT_EQ(board->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        }
    }
    EXPECT_EQ(grid->cellAt(5, 0), nullptr);
    EXPECT_EQ(grid->cellAt(0, -1), nullptr);
}

TEST(Accessibility, TheWindowDescribesItsBoardWhenAsked) {
    showBoard("0 0 0 0 0 / 0 8 0 0 2 / 0 0 0 0 0 / 0 0 0 0 0 / 2048 0 0 0 0");
    EXPECT_EQ(
        frame()->text(QAccessible::Description),
        QStringLiteral("Board: 8 at row 2 column 2, 2 at row 2 column 5, 2048 at row 5 column 1."));
}

TEST(Accessibility, AnAnnouncementRenamesTheNotification) {
    toolkit().announce(mainWindow, "Left. Nothing moved.");
    QAccessibleInterface* announcement = frame()->child(1);
    ASSERT_NE(announcement, nullptr);
    EXPECT_EQ(announcement->text(QAccessible::Name), QStringLiteral("Left. Nothing moved."));
    EXPECT_EQ(frame()->childCount(), 2);
}

// A screen reader starting or going, as Qt's platform reports it.
void setScreenReaderListening(bool listening) {
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(listening);
}

// What Qt passes on to a screen reader of one object while the test runs: each event's type and
// the object's name.
class SentEvents {
public:
    using Sent = std::vector<std::pair<QAccessible::Event, QString>>;

    explicit SentEvents(QObject* of) {
        object_ = of;
        sent_.clear();
        previous_ = QAccessible::installUpdateHandler(&SentEvents::note);
    }
    ~SentEvents() {
        setScreenReaderListening(false);
        QAccessible::installUpdateHandler(previous_);
    }
    // What was sent until now, events posted meanwhile handled.
    Sent take() {
        QCoreApplication::processEvents();
        return std::exchange(sent_, {});
    }

private:
    static void note(QAccessibleEvent* event) {
        if (event->object() == object_) {
            sent_.emplace_back(event->type(),
                               event->accessibleInterface()->text(QAccessible::Name));
        }
    }

    static inline QObject* object_ = nullptr;
    static inline Sent sent_;
    QAccessible::UpdateHandler previous_;
};

SentEvents::Sent shown(const QString& message) {
    return {{QAccessible::NameChanged, message}, {QAccessible::ObjectShow, message}};
}

TEST(Accessibility, AnnouncementsWaitForAScreenReaderThatStartsAfterTheFocus) {
    QWidget window;
    Announcement& announcement = Announcement::of(window);
    SentEvents sent(&announcement);
    const QString opening = QStringLiteral("New game. 2 at row 1 column 1.");
    announcement.say(opening);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(sent.take(), SentEvents::Sent{});

    setScreenReaderListening(true);
    EXPECT_EQ(sent.take(), shown(opening));
    setScreenReaderListening(true);
    EXPECT_EQ(sent.take(), SentEvents::Sent{}) << "said once";

    const QString move = QStringLiteral("Left. Nothing moved.");
    announcement.say(move);
    EXPECT_EQ(sent.take(), shown(move));

    // Gone and back: only the last message said meanwhile is heard.
    setScreenReaderListening(false);
    announcement.say(QStringLiteral("Up. Nothing moved."));
    announcement.say(move);
    EXPECT_EQ(sent.take(), SentEvents::Sent{});
    setScreenReaderListening(true);
    EXPECT_EQ(sent.take(), shown(move));
}

TEST(Accessibility, AnAnnouncementBeforeTheWindowShowsWaitsForItsFocus) {
    QWidget window;
    Announcement& announcement = Announcement::of(window);
    SentEvents sent(&announcement);
    setScreenReaderListening(true);
    const QString opening = QStringLiteral("New game. 4 at row 5 column 5.");
    announcement.say(opening);
    EXPECT_EQ(sent.take(), SentEvents::Sent{});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(sent.take(), shown(opening));
}

// A move key released on the main window; on a won board, the prompt it opens answered Yes.
void playKey(Qt::Key key, GameStatus status = Playing) {
    windows().board->status = status;
    PromptWatch yes([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    QTest::keyRelease(windows().main->windowHandle(), key);
    windows().board->status = Playing;
}

TEST(Accessibility, AScreenReaderThatStartsLateHearsTheGameAsItIsThenOnce) {
    windows().main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows().main));
    Announcement* announcement = Announcement::find(*windows().main);
    ASSERT_NE(announcement, nullptr);
    SentEvents sent(announcement);

    // With no screen reader: moves, a new game (the spy's moves leave the cells as shown).
    showBoard("2 2 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0");
    playKey(Qt::Key_Left);
    playKey(Qt::Key_Up, Won);
    showBoard("0 0 0 0 0 / 0 8 0 0 2 / 0 0 0 0 0 / 0 0 0 0 0 / 2048 0 0 0 0");
    playKey(Qt::Key_Right);
    EXPECT_EQ(sent.take(), SentEvents::Sent{});

    setScreenReaderListening(true);
    EXPECT_EQ(sent.take(), shown(QStringLiteral("Board: 8 at row 2 column 2, 2 at row 2 column 5, "
                                                "2048 at row 5 column 1.")));
    setScreenReaderListening(true);
    EXPECT_EQ(sent.take(), SentEvents::Sent{}) << "said once";

    // Gone, and back after a new game and no move: its tiles, told as a new game.
    setScreenReaderListening(false);
    playKey(Qt::Key_Up, Won);
    setScreenReaderListening(true);
    EXPECT_EQ(sent.take(), shown(QString::fromStdString(newGameNarration(*theBoard->cells))));
}

TEST(Accessibility, OnlyDeclaredLabelsAreCells) {
    // A clone made after the board was declared, shown where a cell stands.
    Toolkit& tk = toolkit();
    const TileRef extra = tk.clone(标签1);
    tk.move(extra, tk.left(tileGrid->at(2, 3)), tk.top(tileGrid->at(2, 3)));
    tk.show(extra);
    QAccessibleInterface* clone =
        QAccessible::queryAccessibleInterface(windows().toolkit->widget(extra));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->role(), QAccessible::Cell);
    EXPECT_EQ(clone->tableCellInterface(), nullptr);
    EXPECT_EQ(table()->indexOfChild(clone), -1);
    EXPECT_EQ(table()->childCount(), kBoardSize * kBoardSize);
    EXPECT_EQ(table()->tableInterface()->cellAt(2, 1)->object(), tile(2, 3));
    windows().toolkit->widget(extra)->hide();

    // The probe window's clones stand in a row, yet it declared no board.
    QAccessibleInterface* probe = QAccessible::queryAccessibleInterface(windows().probe);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->childCount(), 0);
    for (TileRef probeTile : {windows().probeTileA, windows().probeTileB}) {
        QAccessibleInterface* label =
            QAccessible::queryAccessibleInterface(windows().toolkit->widget(probeTile));
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->role(), QAccessible::Cell);
    }
}

TEST(Accessibility, ASlowScreenReaderIsNoNoiseYetOtherMessagesPass) {
    // Qt's own report when a screen reader was slow to take a key; the key still arrives.
    qWarning() << "QSpiApplication::keyEventError "
               << "org.freedesktop.DBus.Error.NoReply"
               << "Did not receive a reply.";
    EXPECT_TRUE(isQuietQtMessage(QStringLiteral(
        "QSpiApplication::keyEventError  \"org.freedesktop.DBus.Error.NoReply\" \"...\"")));
    EXPECT_FALSE(isQuietQtMessage(QStringLiteral("QSpiAccessibleBridge: Could not connect")));
    EXPECT_FALSE(isQuietQtMessage(QStringLiteral("keyEventError")));
}

TEST(AccessibilityDeathTest, ABoardDeclaredTwiceOrOfAMissingControlIsFatal) {
    std::vector<TileRef> cells;
    for (int y = 1; y <= kBoardSize; ++y) {
        for (int x = 1; x <= kBoardSize; ++x) {
            cells.push_back(tileGrid->at(x, y));
        }
    }
    EXPECT_EXIT(toolkit().declareBoard(mainWindow, kBoardSize, cells),
                ::testing::ExitedWithCode(kFatalExitCode), "board of window 1 declared twice");
    EXPECT_EXIT(toolkit().declareBoard(probeWindow, 1, {{probeWindow.window, 99}}),
                ::testing::ExitedWithCode(kFatalExitCode), "no control 2:99");
    EXPECT_EXIT(toolkit().declareBoard(probeWindow, 1, {{mainWindow.window, 3}}),
                ::testing::ExitedWithCode(kFatalExitCode), "1:3 is no control of the window");
}

}  // namespace
