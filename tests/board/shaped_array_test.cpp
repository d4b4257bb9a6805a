// Shaped arrays: the storage order of their elements, removing and inserting elements of a line,
// and the fatal report of every access outside an array's shape.
#include "board/shaped_array.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/board_text.h"

// A 3 × 4 grid is filled by two-index access and read back by flat element number, both counted
// from 1. This fixes that [x][y] is element (x − 1) × 4 + y; for example [2][3] is element 7 and
// holds 23.
TEST(ShapedArray, FirstIndexVariesSlowest) {
    ShapedArray<int> grid(3, 4);
    ASSERT_EQ(grid.dimensionCount(), 2);
    ASSERT_EQ(grid.size(1), 3);
    ASSERT_EQ(grid.size(2), 4);
    ASSERT_EQ(grid.elementCount(), 12);
    for (int x = 1; x <= 3; ++x) {
        for (int y = 1; y <= 4; ++y) {
            grid.at(x, y) = 10 * x + y;
        }
    }
    for (int x = 1; x <= 3; ++x) {
        for (int y = 1; y <= 4; ++y) {
            // The last cell, [3][4], gives (3 − 1) × 4 + 4 = 12, the last of the 12 elements, so
            // the formula covers the whole grid.
            EXPECT_EQ(grid.element((x - 1) * 4 + y), 10 * x + y) << "[" << x << "][" << y << "]";
        }
    }

    // On the board's 5 × 5 arrays [x][y] is the ((x − 1) × 5 + y)-th element.
    CellGrid cells(kBoardSize, kBoardSize);
    // The two writes mirror each other's indices, so if the indices were stored the other way
    // round, 7 would land in element 2 and 9 in element 6, and both checks would fail.
    cells.at(2, 1) = 7;
    cells.at(1, 2) = 9;
    EXPECT_EQ(cells.element(6), 7);
    EXPECT_EQ(cells.element(2), 9);
}

// Each case starts from a freshly parsed line, applies one change and compares the printed result.
// The cases cover removing and inserting at the first, middle and last positions, and insertAt at
// length + 1 appends.
TEST(ShapedArray, LinesLoseAndGainElementsAtAnyPosition) {
    struct Case {
        const char* name;
        const char* before;
        std::function<void(Line&)> change;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"remove first", "1 2 3 4 5", [](Line& l) { l.removeAt(1); }, "2 3 4 5"},
        {"remove middle", "1 2 3 4 5", [](Line& l) { l.removeAt(3); }, "1 2 4 5"},
        {"remove last", "1 2 3 4 5", [](Line& l) { l.removeAt(5); }, "1 2 3 4"},
        {"remove the only", "7", [](Line& l) { l.removeAt(1); }, ""},
        {"insert front", "1 2 3 4 5", [](Line& l) { l.insertFront(9); }, "9 1 2 3 4 5"},
        {"insert middle", "1 2 3 4 5", [](Line& l) { l.insertAt(3, 9); }, "1 2 9 3 4 5"},
        {"append", "1 2 3 4 5", [](Line& l) { l.insertAt(6, 9); }, "1 2 3 4 5 9"},
        {"insert into empty", "", [](Line& l) { l.insertFront(9); }, "9"},
        {"remove then insert", "1 2 3",
         [](Line& l) {
             l.removeAt(2);
             l.insertFront(8);
         },
         "8 1 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line = parseLine(c.before);
        c.change(line);
        EXPECT_EQ(lineText(line), c.after);
        // Whatever the change, the line stays one-dimensional and its length matches its element
        // count, including when it becomes empty.
        EXPECT_EQ(line.dimensionCount(), 1);
        EXPECT_EQ(line.length(), line.elementCount());
        // The changed line must also compare equal to a line parsed from the expected text, not
        // merely print the same.
        EXPECT_EQ(line, parseLine(c.after));
    }
}

// Every case runs in a child process that must exit with kFatalExitCode. Its error output must
// match the report, which is a regular expression, so brackets and parentheses are escaped.
TEST(ShapedArrayDeathTest, AccessOutsideTheShapeIsFatalAndNamesTheAccess) {
    struct Case {
        std::function<void()> access;
        const char* report;
    };
    // Each call builds a new array, so every case starts from length 5 or from 5 × 5, whatever
    // earlier cases did.
    const auto line = [] { return Line(5); };
    const auto grid = [] { return CellGrid(5, 5); };
    const std::vector<Case> cases = {
        {[&] { line().at(0); }, R"(array index \[0\] out of range for array of length 5)"},
        {[&] { line().at(6); }, R"(array index \[6\] out of range for array of length 5)"},
        {[&] {
             // After one removal the length is 4, so index 5, which was valid before, is now
             // reported against length 4.
             Line shorter = line();
             shorter.removeAt(2);
             shorter.at(5);
         },
         R"(array index \[5\] out of range for array of length 4)"},
        {[&] { line().removeAt(6); }, R"(array index \[6\] out of range for array of length 5)"},
        {[&] { line().insertAt(7, 1); }, R"(insert position \[7\] out of range)"},
        {[&] { line().insertAt(0, 1); }, R"(insert position \[0\] out of range)"},
        {[&] { grid().at(0, 3); },
         R"(array index \[0\]\[3\] out of range for array of size 5 x 5)"},
        {[&] { grid().at(6, 1); }, R"(array index \[6\]\[1\] out of range)"},
        {[&] { grid().at(1, 6); }, R"(array index \[1\]\[6\] out of range)"},
        {[&] { grid().at(3, -1); }, R"(array index \[3\]\[-1\] out of range)"},
        {[&] { CellGrid(2, 7).at(3, 1); }, R"(array index \[3\]\[1\] out of range .* 2 x 7)"},
        {[&] { grid().at(1); }, R"(array access \[1\] needs 1 dimension\(s\), the array has 2)"},
        {[&] { line().at(1, 1); },
         R"(array access \[1\]\[1\] needs 2 dimension\(s\), the array has 1)"},
        {[&] { grid().removeAt(1); }, R"(array access \[1\] needs 1 dimension)"},
        {[&] { grid().insertFront(0); }, R"(array access insert at \[1\] needs 1 dimension)"},
        {[&] { grid().size(3); }, R"(array dimension 3 requested of an array of 2)"},
        {[&] { grid().element(26); }, R"(array element 26 out of range for array of 25)"},
        {[&] { Line negative(-1); }, R"(array size -1 is negative)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        EXPECT_EXIT(c.access(), ::testing::ExitedWithCode(kFatalExitCode),
                    std::string("ulvreth-2048: fatal error: ") + c.report);
    }
}
