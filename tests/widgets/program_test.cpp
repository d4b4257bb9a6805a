// The whole program on Qt's offscreen platform with a 1920 × 1080 screen, run by the Qt toolkit
// from its entry to its end both ways: closing the window returns 0 from the toolkit's run, and a
// right-button release over a tile collapses the window and ends the process with code 0. Either
// way the exit clean-up runs exactly once, only after the last worker has ended, and no worker
// reaches a window afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "shell/program.h"
#include "shell/qt/game_window.h"
#include "shell/qt/qt_toolkit.h"
#include "tests/widgets/qt_print.h"
#include "ui/main_window.h"

namespace {

int argc = 1;
char programName[] = "widget_program_tests";
char* argv[] = {programName, nullptr};

// How often the exit clean-up gave the board back, and what the routine registered after it saw.
struct CleanUpSeen {
    int released = 0;
    int deleted = 0;
    int reports = 0;
    bool boardGone = false;
    bool gridGone = false;
    bool workerInside = false;
    QRect window;
};
CleanUpSeen cleanUp;
QtToolkit* running = nullptr;

// A worker still busy when the program ends, as a fade step may be; the clean-up must wait for it.
std::atomic<bool> workerInside{false};

void lingeringWorker() {
    workerInside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    workerInside = false;
}

void startLingeringWorker(QtToolkit& tk) {
    if (!tk.startThread(lingeringWorker)) {
        std::fprintf(stderr, "no thread for the lingering worker\n");
        return;
    }
    while (!workerInside) {
        std::this_thread::yield();
    }
}

class CountingBoard : public GameBoard {
public:
    ~CountingBoard() override { ++cleanUp.deleted; }
    void release() override {
        ++cleanUp.released;
        GameBoard::release();
    }
};

// Registered after the program's own clean-up, so it runs right after it.
void noteCleanUp() {
    ++cleanUp.reports;
    cleanUp.boardGone = theBoard == nullptr;
    cleanUp.gridGone = tileGrid == nullptr;
    cleanUp.workerInside = workerInside;
    cleanUp.window = running->widget(mainWindow)->frameGeometry();
}

void reportCleanUp() {
    noteCleanUp();
    std::fprintf(
        stderr, "released %d, deleted %d, board %s, grid %s, worker %s, window %dx%d at %d,%d\n",
        cleanUp.released, cleanUp.deleted, cleanUp.boardGone ? "gone" : "kept",
        cleanUp.gridGone ? "gone" : "kept", cleanUp.workerInside ? "inside" : "gone",
        cleanUp.window.width(), cleanUp.window.height(), cleanUp.window.x(), cleanUp.window.y());
}

// Puts a counting board in place of the program's, with a fresh game on the same tiles.
void countBoardCleanUp() {
    theBoard->release();
    delete theBoard;
    theBoard = new CountingBoard;
    theBoard->bindTiles(*tileGrid);
}

// The window and board as the event loop finds them when it starts.
struct StartSeen {
    bool visible = false;
    QRect window;
    int tilesShown = 0;
    int cellsFilled = 0;
    int tilesCaptioned = 0;
};

StartSeen lookAtStart(QtToolkit& tk) {
    StartSeen seen;
    QWidget* window = tk.widget(mainWindow);
    seen.visible = window->isVisible();
    seen.window = window->frameGeometry();
    for (int x = 1; x <= kBoardSize; ++x) {
        for (int y = 1; y <= kBoardSize; ++y) {
            auto* tile = qobject_cast<QLabel*>(tk.widget(tileGrid->at(x, y)));
            seen.tilesShown += tile->isVisible() ? 1 : 0;
            seen.tilesCaptioned += tile->text().isEmpty() ? 0 : 1;
            seen.cellsFilled += theBoard->cells->at(x, y) != 0 ? 1 : 0;
        }
    }
    return seen;
}

TEST(ProgramRunDeathTest, RightReleaseOverATileCollapsesCleansUpOnceAndEndsWithCodeZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QtToolkit tk(argc, argv);
            installToolkit(&tk);
            running = &tk;
            QTimer::singleShot(0, [&tk] {
                countBoardCleanUp();
                tk.registerAtExit(reportCleanUp);
                startLingeringWorker(tk);
                QTest::mouseClick(tk.widget(mainWindow)->windowHandle(), Qt::RightButton, {},
                                  tk.widget(tileGrid->at(5, 1))->geometry().center());
            });
            tk.run(programEntry);
            std::fprintf(stderr, "the event loop returned\n");
        },
        ::testing::ExitedWithCode(0),
        // Placed at (595, 87) on the 1920 × 1080 screen; 364 pixels right and down at the end.
        "^released 1, deleted 1, board gone, grid gone, worker gone, window 2x2 at 959,451\n$");
}

TEST(ProgramRun, ClosingTheWindowReturnsZeroAndCleansUpOnce) {
    QtToolkit tk(argc, argv);
    installToolkit(&tk);
    running = &tk;
    StartSeen start;
    QPointer<QWidget> window;
    NativeHandle handle = 0;
    QTimer::singleShot(0, [&] {
        start = lookAtStart(tk);
        window = tk.widget(mainWindow);
        handle = tk.nativeHandle(mainWindow);
        countBoardCleanUp();
        tk.registerAtExit(noteCleanUp);
        startLingeringWorker(tk);
        // Closed while the fade-in may still be running.
        window->close();
    });
    EXPECT_EQ(tk.run(programEntry), 0);

    EXPECT_TRUE(start.visible);
    EXPECT_EQ(start.window, QRect(595, 87, 730, 730));
    EXPECT_EQ(start.tilesShown, 25);
    EXPECT_EQ(start.cellsFilled, 2);
    EXPECT_EQ(start.tilesCaptioned, 2);

    EXPECT_EQ(cleanUp.released, 1);
    EXPECT_EQ(cleanUp.deleted, 1);
    EXPECT_EQ(cleanUp.reports, 1);
    EXPECT_TRUE(cleanUp.boardGone);
    EXPECT_TRUE(cleanUp.gridGone);
    EXPECT_FALSE(cleanUp.workerInside) << "the exit clean-up ran while a worker was inside";
    EXPECT_EQ(theBoard, nullptr);
    EXPECT_EQ(tileGrid, nullptr);
    // The toolkit's own clean-up followed: the window and the application are gone.
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(QCoreApplication::instance(), nullptr);

    // A late fade step finds the gate closed: no post, no window looked up (which would be fatal).
    ASSERT_NE(handle, 0u);
    std::thread([&] { tk.setOpacity(handle, 100); }).join();
    installToolkit(nullptr);
}

}  // namespace
