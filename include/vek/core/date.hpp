#pragma once

#include <ctime>
#include <string>

namespace vek::core {

// A broken-down local time, used to name log files.
class Date
{
public:
    // The local time now.
    Date();
    // The local time of an instant given in seconds since the epoch.
    explicit Date(std::time_t seconds);

    bool isValid() const { return m_valid; }
    // strftime of the fields with the format; empty when the date is not valid.
    std::string toString(const std::string& format) const;

    const std::tm& fields() const { return m_time; }

private:
    std::tm m_time{};
    bool m_valid = false;
};

}  // namespace vek::core
