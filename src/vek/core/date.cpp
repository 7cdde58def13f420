#include "vek/core/date.hpp"

namespace vek::core {

Date::Date() : Date(std::time(nullptr)) {}

Date::Date(std::time_t seconds)
{
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &seconds);
#else
    gmtime_r(&seconds, &utc);
#endif
    utc.tm_isdst = -1;

    // Reading the universal fields as local time shifts the instant by the zone's offset;
    // whole hours of that shift are added back. Zones with a minute offset lose the minutes.
    std::tm probe = utc;
    const std::time_t asLocal = std::mktime(&probe);
    const long offsetHours =
        asLocal == static_cast<std::time_t>(-1) ? 0 : static_cast<long>((seconds - asLocal) / 3600);

    m_time = utc;
    m_time.tm_hour += static_cast<int>(offsetHours);
    if (m_time.tm_hour < 0 || m_time.tm_hour > 23) {
        std::mktime(&m_time);
    }
    m_valid = true;
}

std::string Date::toString(const std::string& format) const
{
    if (!m_valid) {
        return std::string();
    }
    char buffer[1024];
    const std::size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), &m_time);
    return std::string(buffer, length);
}

}  // namespace vek::core
