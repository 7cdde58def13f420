#include "vek/core/date.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

TEST(Date, FormatsTheLogFileName)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 15 August 2017, 14:30:12 UTC.
    const vek::core::Date date(static_cast<std::time_t>(1502807412));
    EXPECT_TRUE(date.isValid());
    EXPECT_EQ(date.toString("vek_%y%m%d_%H%M%S"), "vek_170815_143012");

    setenv("TZ", "CET-1", 1);
    tzset();
    EXPECT_EQ(vek::core::Date(static_cast<std::time_t>(1502807412)).toString("%H%M"), "1530");
    // Late in the day the added hour carries into the next date.
    EXPECT_EQ(vek::core::Date(static_cast<std::time_t>(1502839800)).toString("%y%m%d_%H"), "170816_00");

    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}
