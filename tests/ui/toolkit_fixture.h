// The fixture of the window tests: each test starts from empty globals and a fresh recording
// toolkit of type Kit, installed as the program's toolkit, and gives the globals back at its end.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "shell/program.h"
#include "shell/program.h"
#include "tests/support/recording_toolkit.h"
#include "ui/main_window.h"

template <typename Kit>
class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        exitCleanUp();
        installToolkit(&tk);
    }
    void TearDown() override {
        exitCleanUp();
        installToolkit(nullptr);
    }

    // Runs the program entry; the game opens with a 2 at (1, 1) and a 4 at (5, 5).
    void startProgram() {
        tk.scriptDraws({1, 1, 1, 5, 5, 2});
        ASSERT_EQ(programEntry(), 0);
    }

    // A window with the main window's identity, at a place of its own, with no controls or
    // handlers.
    void loadBareWindow(int left, int top, int width, int height) {
        WindowForm form;
        form.id = mainWindow.window;
        form.left = left;
        form.top = top;
        form.width = width;
        form.height = height;
        tk.loadWindow(form);
    }

    Kit tk;
};

using ProgramTest = ToolkitTest<RecordingToolkit>;

// The exit code `action` ended the program with, or none when it returned.
template <typename Action>
std::optional<int> exitCodeOf(Action action) {
    try {
        action();
    } catch (const ProgramEnded& ended) {
        return ended.exitCode;
    }
    return std::nullopt;
}
