#pragma once

#include "vek/common/logger.hpp"
#include "vek/core/weaksingleton.hpp"

#include <string>

namespace vek::cmn {

// A named front end of the logger: adds the level and the source name to each message.
// Keeps the logger alive while it exists.
class LogChannel
{
public:
    explicit LogChannel(const std::wstring& name);

    void info(const std::wstring& message);
    void warning(const std::wstring& message);
    void error(const std::wstring& message);

    // The logger behind the channel, for plain lines without a level.
    Logger& logger() { return m_logger.get(); }

private:
    core::WeakSingleton<Logger>::Ptr m_logger;
    std::wstring m_name;
};

}  // namespace vek::cmn
