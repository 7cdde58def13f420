#include "vek/common/logger.hpp"

#include "vek/common/textutils.hpp"
#include "vek/core/date.hpp"

#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vek::cmn {

namespace {

// Opens a new, empty file for writing in text mode, or gives null (with errno) when a file of
// that name exists already: a log of an earlier run is never truncated, and two runs that
// start in the same second cannot both take one name.
std::FILE* createNewFile(const std::string& path)
{
#if defined(_WIN32)
    const int fd =
        _wopen(toWide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "w");
    if (file == nullptr) {
        _close(fd);
    }
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        ::close(fd);
    }
#endif
    // Each line goes out in one write of its own, so a failed write loses whole lines only
    // and nothing of it waits in a buffer to appear later.
    if (file != nullptr) {
        std::setvbuf(file, nullptr, _IONBF, 0);
    }
    return file;
}

}  // namespace

Logger::Logger() : m_settings(core::acquire), m_thread([this] { run(); }) {}

Logger::~Logger()
{
    // Lines still queued now go to the file only.
    m_settings->setConsoleEcho(false);
    {
        std::lock_guard<std::mutex> lock(m_queue.mutex);
        m_queue.open = false;
    }
    m_queue.wake.notify_all();
    m_thread.join();
}

std::uint64_t Logger::currentThreadId()
{
#if defined(__linux__)
    return static_cast<std::uint64_t>(::gettid());
#elif defined(_WIN32)
    return static_cast<std::uint64_t>(GetCurrentThreadId());
#else
    // Elsewhere a stable number per thread, handed out in order of first use.
    static std::atomic<std::uint64_t> next{1};
    thread_local const std::uint64_t id = next.fetch_add(1);
    return id;
#endif
}

void Logger::log(const std::wstring& text)
{
    std::wstring line = L"THR " + toWString(currentThreadId()) + L": " + text;
    {
        std::lock_guard<std::mutex> lock(m_queue.mutex);
        m_queue.lines.push_back(std::move(line));
    }
    m_queue.wake.notify_one();
}

void Logger::run()
{
    std::FILE* file = nullptr;
    for (;;) {
        std::wstring line;
        {
            std::unique_lock<std::mutex> lock(m_queue.mutex);
            m_queue.wake.wait(lock, [this] { return !m_queue.lines.empty() || !m_queue.open; });
            if (m_queue.lines.empty()) {
                break;
            }
            line = std::move(m_queue.lines.front());
            m_queue.lines.pop_front();
        }
        write(line, file);
    }

    // Only into a file that is already open: a run that logged nothing leaves no file behind.
    const std::string finished = "Logging thread finished.";
    if (file != nullptr) {
        writeToFile(file, finished);
        std::fclose(file);
    }
    if (m_settings->consoleEcho()) {
        m_settings->console()(finished);
    }
}

void Logger::write(const std::wstring& line, std::FILE*& file)
{
    const std::string bytes = toUtf8(line);
    if (m_settings->fileLogging()) {
        if (file == nullptr) {
            std::string path;
            file = createFile(path);
            if (file != nullptr) {
                m_filePath = path;
                log(L"Logging started.");
            } else {
                const std::string reason = std::generic_category().message(errno);
                log(L"Failed to open file " + toWide(path) + L"! Disabling file logging..");
                log(L"Log file " + toWide(path) + L": " + toWide(reason) + L".");
                m_settings->setFileLogging(false);
            }
        }
        if (file != nullptr) {
            writeToFile(file, bytes);
        }
    }
    if (m_settings->consoleEcho()) {
        m_settings->console()(bytes);
    }
}

void Logger::writeToFile(std::FILE* file, const std::string& line)
{
    if (m_lostLines > 0) {
        const std::string note = std::string(m_endsMidLine ? "\n" : "") + std::to_string(m_lostLines) +
                                 " log lines were lost: the log file could not be written (" + m_writeError +
                                 ").\n";
        if (!writeAll(file, note)) {
            ++m_lostLines;
            return;
        }
        m_lostLines = 0;
        m_endsMidLine = false;
    }
    if (writeAll(file, line + '\n')) {
        return;
    }
    m_lostLines = 1;
    m_settings->console()("Log file " + m_filePath + ": cannot write (" + m_writeError +
                          "); log lines are dropped until it can be written again.");
}

bool Logger::writeAll(std::FILE* file, const std::string& bytes)
{
    errno = 0;
    const std::size_t written = m_settings->fileWrite()(file, bytes.data(), bytes.size());
    if (written == bytes.size()) {
        return true;
    }
    const int error = errno;
    std::clearerr(file);
    if (written > 0) {
        m_endsMidLine = true;
    }
    if (m_lostLines == 0) {
        m_writeError = error != 0 ? std::generic_category().message(error) : "the write stopped short";
    }
    return false;
}

std::FILE* Logger::createFile(std::string& path)
{
    const std::string stem = core::Date(m_settings->clock()()).toString("vek_%y%m%d_%H%M%S");
    const std::string directory = m_settings->logDirectory();
    const std::string prefix = directory.empty() ? std::string() : directory + "/";
    for (unsigned n = 0;; ++n) {
        path = prefix + stem;
        if (n != 0) {
            path += "_" + std::to_string(n);
        }
        path += ".log";
        std::FILE* file = createNewFile(path);
        // Any name that exists, whatever it is and whether or not it can be read, is taken.
        if (file != nullptr || errno != EEXIST) {
            return file;
        }
    }
}

}  // namespace vek::cmn
