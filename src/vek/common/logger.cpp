#include "vek/common/logger.hpp"

#include "vek/common/textutils.hpp"
#include "vek/core/date.hpp"

#include <atomic>

#if defined(__linux__)
#include <unistd.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace vek::cmn {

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
    std::ofstream file;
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
    if (file.is_open()) {
        file << finished << '\n';
        file.flush();
    }
    if (m_settings->consoleEcho()) {
        m_settings->console()(finished);
    }
    file.close();
}

void Logger::write(const std::wstring& line, std::ofstream& file)
{
    const std::string bytes = toUtf8(line);
    if (m_settings->fileLogging()) {
        if (!file.is_open()) {
            const std::string path = nextFilePath();
            file.open(path, std::ios::out | std::ios::trunc);
            if (file.is_open()) {
                log(L"Logging started.");
            } else {
                file.clear();
                log(L"Failed to open file " + toWide(path) + L"! Disabling file logging..");
                m_settings->setFileLogging(false);
            }
        }
        if (file.is_open()) {
            file << bytes << '\n';
            file.flush();
        }
    }
    if (m_settings->consoleEcho()) {
        m_settings->console()(bytes);
    }
}

std::string Logger::nextFilePath()
{
    const std::string stem = core::Date(m_settings->clock()()).toString("vek_%y%m%d_%H%M%S");
    const std::string directory = m_settings->logDirectory();
    const std::string prefix = directory.empty() ? std::string() : directory + "/";
    for (unsigned n = 0;; ++n) {
        std::string candidate = prefix + stem;
        if (n != 0) {
            candidate += "_" + std::to_string(n);
        }
        candidate += ".log";
        if (!std::ifstream(candidate).is_open()) {
            return candidate;
        }
    }
}

}  // namespace vek::cmn
