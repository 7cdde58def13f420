#pragma once

#include "vek/common/logchannel.hpp"
#include "vek/core/noncopyable.hpp"

#include <mutex>
#include <streambuf>
#include <string>

namespace vek::cmn {

// Sends what SFML writes to its error stream (sf::err()) to the log instead of standard error,
// one line "SFML: text" per line written, for as long as it exists; the log is echoed on
// standard error anyway, and lands in the log file beside the lines it explains. The audio
// threads write there too, so lines are put together under a lock.
class SfErrorLog : public std::streambuf, public core::NonCopyable
{
public:
    SfErrorLog();
    // Writes a last unfinished line and gives SFML its earlier stream back.
    ~SfErrorLog() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    // Takes each finished line out of m_line (m_mutex held).
    void flushLines();

    LogChannel m_log;
    std::mutex m_mutex;
    std::string m_line;  // guarded by m_mutex
    std::streambuf* m_previous;
};

}  // namespace vek::cmn
