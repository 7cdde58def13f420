// What the logger's tests look at: the calling thread's id as the kernel gives it, the logger's
// own "Logging started." line, and a console stand-in that records the echoed lines.
#pragma once

#include "vek/common/loggersettings.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zelmo::test {

// The kernel's id of the calling thread, asked for independently of the logger.
inline std::string kernelThreadId()
{
#ifdef _WIN32
    return std::to_string(static_cast<unsigned long>(GetCurrentThreadId()));
#else
    return std::to_string(static_cast<long>(::syscall(SYS_gettid)));
#endif
}

inline bool isLoggingStarted(const std::string& line)
{
    const std::string tail = ": Logging started.";
    return line.rfind("THR ", 0) == 0 && line.size() > tail.size() &&
           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::vector<std::string> withoutLoggingStarted(std::vector<std::string> lines)
{
    lines.erase(std::remove_if(lines.begin(), lines.end(), isLoggingStarted), lines.end());
    return lines;
}

// Console stand-in that records every echoed line and lets a test wait for one.
class RecordingConsole
{
public:
    vek::cmn::LoggerSettings::Console sink()
    {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
            m_changed.notify_all();
        };
    }

    // Waits until a line containing `text` was echoed; false after a generous limit.
    bool waitFor(const std::string& text)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return countLocked(text) > 0; });
    }

    int count(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return countLocked(text);
    }

    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    int countLocked(const std::string& text) const
    {
        return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

}  // namespace zelmo::test
