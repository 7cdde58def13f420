#include "support/archivefiles.hpp"
#include "support/logcapture.hpp"
#include "vek/common/logchannel.hpp"
#include "vek/common/logger.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/core/weaksingleton.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/syscall.h>
#endif
#include <thread>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <vector>

using zelmo::test::LogCapture;
using zelmo::test::TempDir;

namespace {

using LoggerService = vek::core::WeakSingleton<vek::cmn::Logger>;
using SettingsService = vek::core::WeakSingleton<vek::cmn::LoggerSettings>;

// The kernel's id of the calling thread, asked for independently of the logger.
std::string kernelThreadId()
{
#ifdef _WIN32
    return std::to_string(static_cast<unsigned long>(GetCurrentThreadId()));
#else
    return std::to_string(static_cast<long>(::syscall(SYS_gettid)));
#endif
}

bool isLoggingStarted(const std::string& line)
{
    const std::string tail = ": Logging started.";
    return line.rfind("THR ", 0) == 0 && line.size() > tail.size() &&
           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<std::string> withoutLoggingStarted(std::vector<std::string> lines)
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

}  // namespace

TEST(ThreadedLogger, LinesCarryTheThreadIdAndTheChannelPrefix)
{
    LogCapture capture;
    {
        vek::cmn::LogChannel channel(L"ResManager");
        capture.logger().log(L"plain line");
        channel.info(L"Resource Manager destroyed!");
        channel.warning(L"w");
        channel.error(L"e");
    }
    const std::string thr = "THR " + kernelThreadId() + ": ";
    const std::vector<std::string> lines = capture.finish();

    const std::vector<std::string> expected = {
        thr + "plain line",
        thr + "[INFO, ResManager] Resource Manager destroyed!",
        thr + "[WARNING, ResManager] w",
        thr + "[ERROR, ResManager] e",
        "Logging thread finished.",
    };
    EXPECT_EQ(withoutLoggingStarted(lines), expected);

    const auto started = std::find_if(lines.begin(), lines.end(), isLoggingStarted);
    ASSERT_NE(started, lines.end()) << "the logging thread announces the opened file";
    EXPECT_EQ(started->rfind(thr, 0), std::string::npos) << "it is queued by the logging thread itself";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isLoggingStarted), 1);
}

TEST(ThreadedLogger, NoFileWhenNothingIsLogged)
{
    TempDir dir;
    SettingsService::Ptr settings(vek::core::acquire);
    settings->setLogDirectory(dir.path().string());
    {
        LoggerService::Ptr logger(vek::core::acquire);
        vek::cmn::LogChannel channel(L"Quiet");
    }
    EXPECT_TRUE(dir.list().empty());
}

TEST(ThreadedLogger, TakenFileNamesGetTheNextFreeNumber)
{
    const std::string stem = LogCapture::stem();
    struct Case
    {
        std::vector<std::string> existing;
        std::string expected;
    };
    const Case cases[] = {
        {{}, stem + ".log"},
        {{stem + ".log"}, stem + "_1.log"},
        {{stem + ".log", stem + "_1.log"}, stem + "_2.log"},
        {{stem + "_1.log"}, stem + ".log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TempDir dir;
        for (const std::string& name : c.existing) {
            zelmo::test::writeFile((dir / name), "old\n");
        }
        SettingsService::Ptr settings(vek::core::acquire);
        settings->setLogDirectory(dir.path().string());
        settings->setClock([] { return LogCapture::kSecond; });
        settings->setConsole([](const std::string&) {});
        {
            LoggerService::Ptr logger(vek::core::acquire);
            logger->log(L"hello");
        }
        const std::vector<std::string> lines = zelmo::test::readLines(dir / c.expected);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "THR " + kernelThreadId() + ": hello");
        for (const std::string& name : c.existing) {
            EXPECT_EQ(zelmo::test::readLines(dir / name), std::vector<std::string>{"old"})
                << name << " must not be touched";
        }
    }
}

TEST(ThreadedLogger, MissingDirectoryFallsBackToTheConsole)
{
    TempDir dir;
    const std::string missing = dir / "logs";
    RecordingConsole console;
    SettingsService::Ptr settings(vek::core::acquire);
    settings->setLogDirectory(missing);
    settings->setClock([] { return LogCapture::kSecond; });
    settings->setConsole(console.sink());

    const std::string failure =
        "Failed to open file " + missing + "/" + LogCapture::stem() + ".log! Disabling file logging..";
    {
        LoggerService::Ptr logger(vek::core::acquire);
        logger->log(L"first");
        ASSERT_TRUE(console.waitFor(failure));
        logger->log(L"second");
        ASSERT_TRUE(console.waitFor(": second"));
        EXPECT_FALSE(settings->fileLogging());
    }
    EXPECT_EQ(console.count("Failed to open file"), 1) << "the failure is reported once, not per line";
    EXPECT_EQ(console.count(": first"), 1) << "the line that hit the failure still reaches the console";
    EXPECT_FALSE(std::filesystem::exists(missing)) << "the directory is not created";
    EXPECT_TRUE(dir.list().empty());
}

TEST(ThreadedLogger, LinesQueuedDuringShutdownReachOnlyTheFile)
{
    // The console holds the logging thread on the first line until the shutdown has begun, so
    // the later lines are still queued when the echo is switched off.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    std::vector<std::string> echoed;

    LogCapture capture;
    capture.settings().setConsole([&](const std::string& line) {
        std::unique_lock<std::mutex> lock(mutex);
        echoed.push_back(line);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });

    const std::string thr = "THR " + kernelThreadId() + ": ";
    capture.logger().log(L"A");
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return entered; }));
    }
    capture.logger().log(L"B");
    capture.logger().log(L"C");

    std::vector<std::string> lines;
    std::thread closer([&] { lines = capture.finish(); });
    // The destructor switches the echo off first; only then may the logging thread go on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (capture.settings().consoleEcho() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(capture.settings().consoleEcho()) << "shutdown must switch the echo off first";
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    closer.join();

    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], thr + "A");
    EXPECT_TRUE(isLoggingStarted(lines[1])) << "queued when the file opened, after A";
    EXPECT_EQ(lines[2], thr + "B");
    EXPECT_EQ(lines[3], thr + "C");
    EXPECT_EQ(lines[4], "Logging thread finished.");
    EXPECT_EQ(echoed, std::vector<std::string>{thr + "A"});
}

TEST(ThreadedLogger, LinesFromSeveralThreadsAllArriveWhole)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 400;
    LogCapture capture;

    std::vector<std::string> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ids[t] = kernelThreadId();
            for (int i = 0; i < kLines; ++i) {
                capture.logger().log(L"worker " + std::to_wstring(t) + L" line " + std::to_wstring(i) +
                                     std::wstring(60, L'x'));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<std::string> lines = withoutLoggingStarted(capture.finish());

    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines + 1));
    std::map<std::string, int> nextLine;  // per thread prefix, the line number expected next
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        bool matched = false;
        for (int t = 0; t < kThreads && !matched; ++t) {
            const std::string prefix = "THR " + ids[t] + ": worker " + std::to_string(t) + " line ";
            if (line.rfind(prefix, 0) != 0) {
                continue;
            }
            matched = true;
            const std::string expected = prefix + std::to_string(nextLine[prefix]++) + std::string(60, 'x');
            EXPECT_EQ(line, expected) << "lines of one thread arrive whole and in their order";
        }
        EXPECT_TRUE(matched) << "unexpected line: " << line;
    }
}
