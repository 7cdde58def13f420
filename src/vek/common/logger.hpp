#pragma once

#include "vek/common/loggersettings.hpp"
#include "vek/core/noncopyable.hpp"
#include "vek/core/weaksingleton.hpp"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace vek::cmn {

// The process-wide logger (a weak singleton). Any thread queues finished lines; the logging
// thread writes them, in queue order, to a log file named after the second it opens and
// echoes them to the console. Callers never wait for file or console output.
class Logger : public core::NonCopyable
{
public:
    Logger();
    ~Logger();

    // Queues "THR " + the calling thread's id + ": " + text.
    void log(const std::wstring& text);

    // The numeric id that prefixes lines queued from the calling thread: the kernel's thread
    // id on Linux.
    static std::uint64_t currentThreadId();

private:
    void run();
    void write(const std::wstring& line, std::FILE*& file);
    // Writes one line to the open file. While the file takes no lines (a full disk), lines are
    // counted as lost: the first failure says so on the console, and the first line written
    // again is preceded by the count.
    void writeToFile(std::FILE* file, const std::string& line);
    // Writes all of bytes; false, with the reason kept, when the file took less.
    bool writeAll(std::FILE* file, const std::string& bytes);
    // Creates the next free log file of this second; on failure the file is null and the path
    // names the attempt that failed.
    std::FILE* createFile(std::string& path);

    core::WeakSingleton<LoggerSettings>::Ptr m_settings;
    struct Queue
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::wstring> lines;  // guarded by mutex
        bool open = true;                // guarded by mutex
    } m_queue;
    // The logging thread's own: the open file's path, and the lines lost while it took none.
    std::string m_filePath;
    std::uint64_t m_lostLines = 0;
    std::string m_writeError;    // why the first of them was lost
    bool m_endsMidLine = false;  // a failed write left part of a line in the file
    // Started last in the constructor: it reads everything above.
    std::thread m_thread;
};

}  // namespace vek::cmn
