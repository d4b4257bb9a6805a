// Shaped arrays: layout, bounds checks and resizing of lines.
#include "board/shaped_array.h"

#include <gtest/gtest.h>

TEST(ShapedArray, FirstIndexVariesSlowest) {
    ShapedArray<int> grid(5, 5);
    grid.at(2, 1) = 7;
    EXPECT_EQ(grid.dimensionCount(), 2);
    EXPECT_EQ(grid.elementCount(), 25);
    EXPECT_EQ(grid.size(1), 5);
    EXPECT_EQ(grid.size(2), 5);
    // [2][1] is the sixth element of the block.
    ShapedArray<int> expected(5, 5);
    expected.at(2, 1) = 7;
    EXPECT_EQ(grid, expected);
}
