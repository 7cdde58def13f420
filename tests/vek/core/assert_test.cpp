#include "vek/core/assert.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(Assert, UnitNameIsThePathBelowTheLayerWhereverTheCheckoutLives)
{
    const struct
    {
        const char* root;
        const char* file;
        const char* unit;
    } cases[] = {
        {"/w", "/w/src/vek/common/ticktimerserver.cpp", "common/ticktimerserver"},
        {"/w", "/w/include/vek/core/multidim.hpp", "core/multidim"},
        {"/w/", "/w/src/zelmo/libzelmo-common/zelmotileextension.cpp", "libzelmo-common/zelmotileextension"},
        // Checkouts below folders that share the names of the project's own.
        {"/home/u/src/zelmo", "/home/u/src/zelmo/include/vek/core/multidim.hpp", "core/multidim"},
        {"/home/u/src/zelmo", "/home/u/src/zelmo/src/plov/libplov-common/tilemap.cpp",
         "libplov-common/tilemap"},
        {"/opt/include/src", "/opt/include/src/src/vek/common/ticktimerserver.cpp", "common/ticktimerserver"},
        {"C:\\Users\\u\\src\\zelmo", "C:\\Users\\u\\src\\zelmo\\include\\vek\\core\\multidim.hpp",
         "core/multidim"},
        // Relative to a build folder inside the checkout, and beside it.
        {"/home/u/src/zelmo", "../../../include/vek/core/multidim.hpp", "core/multidim"},
        {"/home/u/src", "../../src/vek/common/ticktimerserver.cpp", "common/ticktimerserver"},
        {"/home/u/src/zelmo", "../../src/zelmo/src/vek/graphics/circularsector.cpp",
         "graphics/circularsector"},
        {"/home/u/src/zelmo", "../../zelmo/include/vek/core/multidim.hpp", "core/multidim"},
        // Outside the root: the path below the last src/ or include/ folder.
        {"/w", "/usr/include/vek/core/multidim.hpp", "core/multidim"},
        {"/w", "plain.cpp", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(vek::core::assertUnitName(c.file, c.root), c.unit);
    }
    // This build's own root, with the path of this very file.
    EXPECT_EQ(vek::core::assertUnitName(__FILE__), "tests/vek/core/assert_test");
}

TEST(AssertDeathTest, DefaultHandlerReportsAndAborts)
{
    // Written in the part of the regular expressions both of GoogleTest's engines (POSIX's and
    // its own simple one on Windows) read alike.
    const std::string expected = "Assertion failed: 1 \\+ 1 == 3, unit tests/vek/core/assert_test, line " +
                                 std::to_string(__LINE__ + 1);
    EXPECT_DEATH(VEK_ASSERT(1 + 1 == 3), expected);
}
