#include "vek/core/assert.hpp"

#include <gtest/gtest.h>

TEST(Assert, UnitNameIsThePathBelowTheLayer)
{
    const struct
    {
        const char* file;
        const char* unit;
    } cases[] = {
        {"/w/src/vek/common/ticktimerserver.cpp", "common/ticktimerserver"},
        {"/w/include/vek/core/multidim.hpp", "core/multidim"},
        {"/w/src/zelmo/libzelmo-common/zelmotileextension.cpp", "libzelmo-common/zelmotileextension"},
        {"plain.cpp", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(vek::core::assertUnitName(c.file), c.unit);
    }
}

TEST(AssertDeathTest, DefaultHandlerReportsAndAborts)
{
    EXPECT_DEATH(VEK_ASSERT(1 + 1 == 3), "Assertion failed: 1 \\+ 1 == 3, unit .*assert_test, line [0-9]+");
}
