/*
 * Checks that nextTypeId hands out positive ids that rise by one per call.
 */
#include "vek/core/iuniqueobject.hpp"

#include <gtest/gtest.h>

TEST(UniqueObject, TypeIdsComeFromOneCounter)
{
    const int a = vek::core::nextTypeId();
    const int b = vek::core::nextTypeId();
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
}
