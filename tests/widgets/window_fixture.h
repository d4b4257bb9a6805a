// What the window tests share: one Qt toolkit per process with the real main window loaded on a
// board that notes the operations run on it, a probe window whose handlers note the events they
// get, and a bare window for geometry writes. The environment builds them all once, in that order.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/game_board.h"
#include "shell/qt/game_window.h"
#include "shell/qt/qt_toolkit.h"
#include "tests/support/spy_board.h"
#include "tests/widgets/qt_print.h"

// The probe window: two hidden templates with handlers of their own, A and B, one clone of each
// shown, and a backdrop under everything.
inline constexpr TileRef probeWindow{2, 0};
inline constexpr TileRef probeTemplateA{2, 1};
inline constexpr TileRef probeTemplateB{2, 2};
inline constexpr TileRef probeBackdrop{2, 3};
inline constexpr QPoint probeTemplateAPlace{400, 400};

// The bare window: frameless, no controls, no handlers.
inline constexpr TileRef bareWindow{3, 0};

struct WindowsUnderTest {
    QtToolkit* toolkit = nullptr;
    SpyBoard* board = nullptr;
    GameWindow* main = nullptr;
    GameWindow* probe = nullptr;
    GameWindow* bare = nullptr;
    TileRef probeTileA;
    TileRef probeTileB;
    // What the probe's handlers got: "A" or "B" per right-button release, (code, modifiers) per
    // key release.
    std::vector<std::string> rightReleases;
    std::vector<std::pair<int, int>> keys;
};

WindowsUnderTest& windows();

// The centre of a control, in its window's coordinates.
QPoint centreOf(TileRef control);

class QMessageBox;

// Acts on the next modal message box once it shows, from within the event loop it runs: a test
// makes one, then does what opens the box.
class PromptWatch {
public:
    explicit PromptWatch(std::function<void(QMessageBox&)> act);

private:
    QTimer poll_;
};
