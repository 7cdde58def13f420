/*
 * Exercises small building blocks of the core layer, each test independent of the others: shared
 * singleton handles, checked pointers, type ids, nested vector resizing, assertions and date
 * formatting. Two kinds of process-wide state need care. The Counted statics are shared by the
 * singleton tests, so each must let its handles go before it ends, and the date test changes the
 * time zone and has to put it back.
 */
#include "support/assertcatcher.hpp"
#include "vek/core/assert.hpp"
#include "vek/core/checkedptr.hpp"
#include "vek/core/date.hpp"
#include "vek/core/iuniqueobject.hpp"
#include "vek/core/multidim.hpp"
#include "vek/core/weaksingleton.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using zelmo::test::AssertCatcher;
using zelmo::test::AssertionThrown;

namespace {

// Counts its living instances, so that a test can see when the singleton is created and destroyed.
struct Counted
{
    static int alive;
    static int built;
    int value = 0;
    Counted()
    {
        ++alive;
        ++built;
    }
    ~Counted() { --alive; }
};
int Counted::alive = 0;
int Counted::built = 0;

}  // namespace

TEST(WeakSingleton, LivesWhileAHandleHoldsIt)
{
    using Service = vek::core::WeakSingleton<Counted>;
    {
        Service::Ptr a(vek::core::acquire);
        a->value = 7;
        Service::Ptr b(vek::core::acquire);
        EXPECT_EQ(b->value, 7) << "two handles must share one instance";
        EXPECT_EQ(Counted::alive, 1);
    }
    // Both handles left scope with the block above, so the count falls from 1 to 0.
    EXPECT_EQ(Counted::alive, 0) << "the instance must go with its last handle";
    Service::Ptr fresh(vek::core::acquire);
    // The 7 written through the first handle went with the old instance; the new one starts from
    // the member's initializer.
    EXPECT_EQ(fresh->value, 0) << "a new instance must not carry the old state";
}

TEST(WeakSingleton, MovedFromHandleAcquiresAgain)
{
    using Service = vek::core::WeakSingleton<Counted>;
    Service::Ptr a(vek::core::acquire);
    a->value = 3;
    Service::Ptr b(std::move(a));
    // Using the moved-from handle is the point here: b keeps the instance alive, so a finds the
    // one holding 3 instead of building a second.
    EXPECT_EQ(a->value, 3) << "the moved-from handle must re-acquire the live instance";
    EXPECT_FALSE(a.isEmpty());
    EXPECT_EQ(Counted::alive, 1);
}

TEST(CheckedPtr, EmptyDereferenceThrowsTheExactText)
{
    vek::core::CheckedPtr<int> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty.isNull());
    try {
        (void)*empty;
        FAIL() << "dereferencing an empty reference must throw";
    } catch (const vek::cmn::ResException& e) {
        EXPECT_STREQ(e.what(), "CheckedPtr: Null pointer dereferenced.");
    }
    EXPECT_THROW((void)empty.operator->(), vek::cmn::ResException);
}

TEST(CheckedPtr, SharesItsObjectBeyondTheService)
{
    vek::core::CheckedPtr<int> held;
    {
        auto owner = std::make_shared<int>(41);
        // Takes a share of the int, which would otherwise be freed together with owner at the end
        // of the block.
        held = vek::core::CheckedPtr<int>(owner);
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, 41);
}

TEST(UniqueObject, TypeIdsComeFromOneCounter)
{
    const int a = vek::core::nextTypeId();
    const int b = vek::core::nextTypeId();
    EXPECT_GT(a, 0);
    // Holds only while nothing else draws an id between the two calls.
    EXPECT_EQ(b, a + 1);
}

TEST(Multidim, ResizesNestedVectorsAndZeroesNewCells)
{
    std::vector<std::vector<int>> grid;
    // The first dimension sizes the outer vector and the second each inner one: 3 columns of 2
    // cells.
    vek::core::multidimResize(grid, {3, 2});
    ASSERT_EQ(grid.size(), 3u);
    for (const auto& column : grid) {
        ASSERT_EQ(column.size(), 2u);
        EXPECT_EQ(column[0], 0);
        EXPECT_EQ(column[1], 0);
    }
    grid[2][1] = 9;
    // Grows both dimensions at once, so old columns get longer and a new one appears.
    vek::core::multidimResize(grid, {4, 5});
    EXPECT_EQ(grid[2][1], 9) << "existing cells keep their values";
    EXPECT_EQ(grid[3].size(), 5u);
    EXPECT_EQ(grid[3][4], 0);
}

TEST(Multidim, EmptyDimensionListIsAProgrammingError)
{
    // While it lives, a failed assertion arrives as an AssertionThrown exception that the test can
    // inspect.
    AssertCatcher catcher;
    std::vector<std::vector<int>> grid;
    try {
        vek::core::multidimResize(grid, std::vector<std::size_t>{});
        FAIL() << "an empty dimension list must assert";
    } catch (const AssertionThrown& e) {
        EXPECT_EQ(e.failure.expression, "!_dims.empty()");
        EXPECT_EQ(e.failure.unit, "core/multidim");
        EXPECT_GT(e.failure.line, 0);
    }
}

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
    // The statement runs in a child process, so the abort does not end the test run. The plus
    // signs are escaped because the expected text is a regular expression.
    EXPECT_DEATH(VEK_ASSERT(1 + 1 == 3),
                 "Assertion failed: 1 \\+ 1 == 3, unit .*corebasics_test, line [0-9]+");
}

namespace {

// Sets the zone the C library's local time uses; an empty name removes the setting.
void setTimeZone(const std::string& zone)
{
#ifdef _WIN32
    _putenv_s("TZ", zone.c_str());
    _tzset();
#else
    if (zone.empty()) {
        unsetenv("TZ");
    } else {
        setenv("TZ", zone.c_str(), 1);
    }
    // The C library takes up a changed TZ reliably only after this call.
    tzset();
#endif
}

}  // namespace

TEST(Date, FormatsTheLogFileName)
{
    const char* previous = std::getenv("TZ");
    // Copied at once, because changing the environment may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    setTimeZone("UTC");
    // 15 August 2017, 14:30:12 UTC.
    const vek::core::Date date(static_cast<std::time_t>(1502807412));
    EXPECT_TRUE(date.isValid());
    EXPECT_EQ(date.toString("vek_%y%m%d_%H%M%S"), "vek_170815_143012");

    // POSIX zone strings count hours west of Greenwich, so CET-1 is one hour ahead of UTC and
    // 14:30 becomes 15:30.
    setTimeZone("CET-1");
    EXPECT_EQ(vek::core::Date(static_cast<std::time_t>(1502807412)).toString("%H%M"), "1530");
    // Late in the day the added hour carries into the next date.
    EXPECT_EQ(vek::core::Date(static_cast<std::time_t>(1502839800)).toString("%y%m%d_%H"), "170816_00");

    setTimeZone(saved);
}
