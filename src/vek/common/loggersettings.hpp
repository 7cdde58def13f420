#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

namespace vek::cmn {

// Process-wide switches of the logger (a weak singleton kept alive by the logger). Set them
// before the logger writes its first line: the log file's directory is read when the file opens.
class LoggerSettings
{
public:
    // Seconds since the epoch; names the log file. Replaceable so tests can fix the second.
    using Clock = std::function<std::time_t()>;
    // Receives each echoed line as UTF-8, without the line break. The default writes it to
    // standard error and flushes.
    using Console = std::function<void(const std::string& utf8Line)>;
    // Writes bytes to the open log file and returns how many were written, leaving the reason in
    // errno when fewer. The default is std::fwrite; replaceable so tests can fill the disk.
    using FileWrite = std::function<std::size_t(std::FILE* file, const char* bytes, std::size_t size)>;

    LoggerSettings();

    bool consoleEcho() const { return m_consoleEcho.load(); }
    void setConsoleEcho(bool on) { m_consoleEcho.store(on); }
    bool fileLogging() const { return m_fileLogging.load(); }
    void setFileLogging(bool on) { m_fileLogging.store(on); }

    // Empty means the working directory.
    std::string logDirectory() const;
    void setLogDirectory(const std::string& directory);

    Clock clock() const;
    void setClock(Clock clock);
    Console console() const;
    void setConsole(Console console);
    FileWrite fileWrite() const;
    void setFileWrite(FileWrite write);

private:
    // Guards every field that is not atomic.
    mutable std::mutex m_mutex;
    std::atomic<bool> m_consoleEcho{true};
    std::atomic<bool> m_fileLogging{true};
    std::string m_logDirectory = "logs";
    Clock m_clock;
    Console m_console;
    FileWrite m_fileWrite;
};

}  // namespace vek::cmn
