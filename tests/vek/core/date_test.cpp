#include "vek/core/date.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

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
    tzset();
#endif
}

}  // namespace

TEST(Date, FormatsTheLogFileName)
{
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    setTimeZone("UTC");
    // 15 August 2017, 14:30:12 UTC.
    const vek::core::Date date(static_cast<std::time_t>(1502807412));
    EXPECT_TRUE(date.isValid());
    EXPECT_EQ(date.toString("vek_%y%m%d_%H%M%S"), "vek_170815_143012");

    setTimeZone("CET-1");
    EXPECT_EQ(vek::core::Date(static_cast<std::time_t>(1502807412)).toString("%H%M"), "1530");
    // Late in the day the added hour carries into the next date.
    EXPECT_EQ(vek::core::Date(static_cast<std::time_t>(1502839800)).toString("%y%m%d_%H"), "170816_00");

    setTimeZone(saved);
}
