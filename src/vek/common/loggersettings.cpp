/*
 * Holds the logger's switches and replaceable functions, with working defaults set in the
 * constructor. Getters copy under the mutex and release it on return, so the logger runs a clock,
 * console or write function without the lock, and such a function may itself call these settings
 * without deadlock. A copy taken before a setter call stays the old one.
 */
#include "vek/common/loggersettings.hpp"

#include <iostream>

namespace vek::cmn {

LoggerSettings::LoggerSettings()
    : m_clock([] { return std::time(nullptr); }), m_console([](const std::string& line) {
          // One write for the whole line: another thread's line on standard error (a program's
          // last word) then falls before or after it, never inside.
          std::cerr << (line + '\n');
          std::cerr.flush();
      }),
      m_fileWrite([](std::FILE* file, const char* bytes, std::size_t size) {
          // With an item size of 1 the result counts bytes, which the logger compares with the
          // size it asked for.
          return std::fwrite(bytes, 1, size, file);
      })
{}

std::string LoggerSettings::logDirectory() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logDirectory;
}

void LoggerSettings::setLogDirectory(const std::string& directory)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logDirectory = directory;
}

LoggerSettings::Clock LoggerSettings::clock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clock;
}

void LoggerSettings::setClock(Clock clock)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = std::move(clock);
}

LoggerSettings::Console LoggerSettings::console() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_console;
}

void LoggerSettings::setConsole(Console console)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_console = std::move(console);
}

LoggerSettings::FileWrite LoggerSettings::fileWrite() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileWrite;
}

void LoggerSettings::setFileWrite(FileWrite write)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fileWrite = std::move(write);
}

}  // namespace vek::cmn
