/*
 * Resizes a vector of vectors from a list of dimensions, outermost first, and checks that growing
 * keeps old cells and zeroes new ones. An empty list has to fail an assertion, which AssertCatcher
 * turns into an exception that the test can examine.
 */
#include "support/assertcatcher.hpp"
#include "vek/core/multidim.hpp"

#include <gtest/gtest.h>

#include <vector>

using zelmo::test::AssertCatcher;
using zelmo::test::AssertionThrown;

TEST(Multidim, ResizesNestedVectorsAndZeroesNewCells)
{
    std::vector<std::vector<int>> grid;
    vek::core::multidimResize(grid, {3, 2});
    ASSERT_EQ(grid.size(), 3u);
    for (const auto& column : grid) {
        ASSERT_EQ(column.size(), 2u);
        EXPECT_EQ(column[0], 0);
        EXPECT_EQ(column[1], 0);
    }
    grid[2][1] = 9;
    // Growing from 3 x 2 to 4 x 5 lengthens the existing columns and adds a fourth.
    vek::core::multidimResize(grid, {4, 5});
    EXPECT_EQ(grid[2][1], 9) << "existing cells keep their values";
    EXPECT_EQ(grid[3].size(), 5u);
    EXPECT_EQ(grid[3][4], 0);
}

TEST(Multidim, EmptyDimensionListIsAProgrammingError)
{
    AssertCatcher catcher;
    std::vector<std::vector<int>> grid;
    try {
        vek::core::multidimResize(grid, std::vector<std::size_t>{});
        // Reached only if no assertion fired.
        FAIL() << "an empty dimension list must assert";
    } catch (const AssertionThrown& e) {
        EXPECT_EQ(e.failure.expression, "!_dims.empty()");
        EXPECT_EQ(e.failure.unit, "core/multidim");
        EXPECT_GT(e.failure.line, 0);
    }
}
