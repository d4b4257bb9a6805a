// The check of a declared board: a grid of distinct controls of the window, declared once, passes,
// and every other declaration ends the program with a report that names the fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/board_declaration.h"
#include "shell/fatal.h"

namespace {

// The window every declared cell must belong to: the cases below accept its controls 1:3 to 1:6
// and reject 2:3 from another window and the window's own 1:0.
constexpr TileRef kWindow{1, 0};

// One case of the table: report holds the expected text of the fatal report, and declaredBefore is
// passed as the last argument so the declared_twice case can claim an earlier declaration.
struct Declaration {
    std::string name;
    int columns;
    std::vector<TileRef> cells;
    std::string report;  // empty: accepted
    bool declaredBefore = false;
};

void PrintTo(const Declaration& d, std::ostream* out) {
    *out << d.name;
}

class BoardDeclarationTest : public ::testing::TestWithParam<Declaration> {};

TEST_P(BoardDeclarationTest, AcceptsOnlyAGridOfDistinctControlsOfTheWindow) {
    const Declaration& d = GetParam();
    // Accepted declarations run in this process, so a wrongful fatal end would stop the whole test
    // run.
    if (d.report.empty()) {
        checkBoardDeclaration(kWindow, d.columns, d.cells, d.declaredBefore);
        return;
    }
    // EXPECT_EXIT runs the check in a child process and needs both the fatal exit code and stderr
    // that matches the report as a regular expression.
    EXPECT_EXIT(checkBoardDeclaration(kWindow, d.columns, d.cells, d.declaredBefore),
                ::testing::ExitedWithCode(kFatalExitCode), d.report);
}

// Cells are read row by row. In named_twice the fourth cell, index 3 with 2 columns, is row 2
// column 2. In empty_cell, index 1 is row 1 column 2.
INSTANTIATE_TEST_SUITE_P(
    Declarations, BoardDeclarationTest,
    ::testing::Values(
        Declaration{"grid", 2, {{1, 3}, {1, 4}, {1, 5}, {1, 6}}, ""},
        Declaration{"one_cell", 1, {{1, 3}}, ""},
        Declaration{"no_cells", 2, {}, "0 cells are no grid of 2 columns"},
        Declaration{"no_columns", 0, {{1, 3}}, "no grid of 0 columns"},
        Declaration{"ragged", 2, {{1, 3}, {1, 4}, {1, 5}}, "3 cells are no grid of 2 columns"},
        Declaration{"empty_cell", 2, {{1, 3}, {0, 0}}, "row 1 column 2: no control"},
        Declaration{"named_twice",
                    2,
                    {{1, 3}, {1, 4}, {1, 5}, {1, 3}},
                    "row 2 column 2: 1:3 is named twice"},
        Declaration{"other_window", 1, {{2, 3}}, "2:3 is no control of the window"},
        Declaration{"the_window_itself", 1, {{1, 0}}, "1:0 is no control of the window"},
        Declaration{"declared_twice", 1, {{1, 3}}, "board of window 1 declared twice", true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
