/*
 * Runs the threaded logger and checks what reaches its log files and the console. A test sets the
 * clock, console or directory in the shared settings before the first line is logged, logs from
 * one or more threads, and ends the logger before reading the files back. A fixed clock makes the
 * file name predictable, and blocking inside the clock or console callback stops the logging
 * thread at a known point, which lets a test replay one order of queueing, opening and shutting
 * down. Where the position of "Logging started." is not fixed, that line is filtered out before
 * the comparison.
 */
#include "loggerprobes.hpp"
#include "support/archivefiles.hpp"
#include "support/logcapture.hpp"
#include "vek/common/logchannel.hpp"
#include "vek/common/logger.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/core/weaksingleton.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <sys/syscall.h>
#include <unistd.h>
#endif

using zelmo::test::isLoggingStarted;
using zelmo::test::kernelThreadId;
using zelmo::test::LogCapture;
using zelmo::test::RecordingConsole;
using zelmo::test::TempDir;
using zelmo::test::withoutLoggingStarted;

namespace {

using LoggerService = vek::core::WeakSingleton<vek::cmn::Logger>;
using SettingsService = vek::core::WeakSingleton<vek::cmn::LoggerSettings>;

}  // namespace

TEST(ThreadedLogger, LinesCarryTheThreadIdAndTheChannelPrefix)
{
    LogCapture capture;
    {
        // The block ends the channel before finish() ends the logger. The expected list has no
        // line for the channel's own construction or destruction.
        vek::cmn::LogChannel channel(L"ResManager");
        capture.logger().log(L"plain line");
        channel.info(L"Resource Manager destroyed!");
        channel.warning(L"w");
        channel.error(L"e");
    }
    // The prefix names the thread that called log(), not the logging thread that writes the line,
    // so this thread's id is the one expected.
    const std::string thr = "THR " + kernelThreadId() + ": ";
    const std::vector<std::string> lines = capture.finish();

    const std::vector<std::string> expected = {
        thr + "plain line",
        thr + "[INFO, ResManager] Resource Manager destroyed!",
        thr + "[WARNING, ResManager] w",
        thr + "[ERROR, ResManager] e",
        "Logging thread finished.",
    };
    // Where "Logging started." lands depends on how many lines were queued before the file was
    // open, so it is removed before the order is compared.
    EXPECT_EQ(withoutLoggingStarted(lines), expected);

    const auto started = std::find_if(lines.begin(), lines.end(), isLoggingStarted);
    ASSERT_NE(started, lines.end()) << "the logging thread announces the opened file";
    // With position 0, rfind tests the start of the line alone, so this demands a prefix other
    // than the test thread's.
    EXPECT_EQ(started->rfind(thr, 0), std::string::npos) << "it is queued by the logging thread itself";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isLoggingStarted), 1);
}

// Neither constructing a logger and a channel nor shutting them down may create a file; the
// "Logging thread finished." line alone is no reason for one.
TEST(ThreadedLogger, NoFileWhenNothingIsLogged)
{
    TempDir dir;
    // Declared outside the inner block, the settings outlive the logger, so the directory still
    // applies while the logger shuts down.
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
    // The files present before the logger starts and the name it must then choose. The plain name
    // is tried first, then _1, _2 and so on: with .log and _1.log taken the result is _2.log,
    // while a lone _1.log leaves the plain name free.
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
        // The file name is derived from the time, so holding the clock at one second makes it
        // match LogCapture::stem().
        settings->setClock([] { return LogCapture::kSecond; });
        settings->setConsole([](const std::string&) {});
        {
            LoggerService::Ptr logger(vek::core::acquire);
            logger->log(L"hello");
        }
        // The logger's block has ended by now; reading earlier could find the file still
        // incomplete.
        const std::vector<std::string> lines = zelmo::test::readLines(dir / c.expected);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "THR " + kernelThreadId() + ": hello");
        for (const std::string& name : c.existing) {
            // The seeded "old\n" reads back as the single line "old". A truncated file would give
            // no line, and one that was appended to would give more.
            EXPECT_EQ(zelmo::test::readLines(dir / name), std::vector<std::string>{"old"})
                << name << " must not be touched";
        }
    }
}

TEST(ThreadedLogger, AnUnreadableLogIsNeitherEmptiedNorTaken)
{
    // A log its owner can write but not read. Root reads every file, so as root the files are
    // made and the logger runs with the credentials of an unprivileged user, set on one thread
    // alone (the raw call, unlike setresuid(), leaves the process's other threads as they are)
    // and passed on to the logging thread it starts.
#ifdef _WIN32
    GTEST_SKIP() << "a file its owner may write but not read needs POSIX permission bits";
#else
    TempDir dir;
    // The directory belongs to the user running the test; without full permissions the switched
    // thread could not create its files in it.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const std::string stem = LogCapture::stem();
    // Written by the user thread and read after join(), so it needs no lock. Failures travel
    // through it because the steps run in a lambda on another thread, where a fatal assertion
    // would leave the lambda but not the test.
    std::string failure;
    std::thread user([&] {
        // Short-circuiting keeps the current credentials when the test does not run as root.
        if (geteuid() == 0 && syscall(SYS_setresuid, 65534, 65534, 65534) != 0) {
            failure = "cannot take an unprivileged user's credentials";
            return;
        }
        zelmo::test::writeFile(dir / (stem + ".log"), "old\n");
        // permissions() replaces the whole mode by default, so this also takes the read permission
        // away.
        std::filesystem::permissions(dir / (stem + ".log"), std::filesystem::perms::owner_write);
        // Confirms the premise: if the file could still be opened for reading, the rest would pass
        // without testing an unreadable log.
        if (std::ifstream(dir / (stem + ".log")).is_open()) {
            failure = "the file can still be read";
            return;
        }
        SettingsService::Ptr settings(vek::core::acquire);
        settings->setLogDirectory(dir.path().string());
        settings->setClock([] { return LogCapture::kSecond; });
        settings->setConsole([](const std::string&) {});
        // Declared last, the logger is destroyed first when the lambda returns, so its file is
        // complete once the thread has been joined.
        LoggerService::Ptr logger(vek::core::acquire);
        logger->log(L"hello");
    });
    user.join();
    ASSERT_EQ(failure, "");

    EXPECT_EQ(dir.list(), (std::vector<std::string>{stem + ".log", stem + "_1.log"}));
    // "old\n" is 4 bytes. The size can be asked for without permission to read the file, so it is
    // checked before the mode is changed back.
    EXPECT_EQ(std::filesystem::file_size(dir / (stem + ".log")), 4u) << "the old log keeps its bytes";
    // Without this, a test that is not running as root could not read the old log's content
    // either.
    std::filesystem::permissions(dir / (stem + ".log"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(zelmo::test::readLines(dir / (stem + ".log")), std::vector<std::string>{"old"});
    const std::vector<std::string> lines =
        withoutLoggingStarted(zelmo::test::readLines(dir / (stem + "_1.log")));
    ASSERT_EQ(lines.size(), 2u);
    // The line was logged by the user thread, whose id is not known here, so the comparison starts
    // at the separator after the id.
    EXPECT_EQ(lines[0].substr(lines[0].find(": ")), ": hello");
    EXPECT_EQ(lines[1], "Logging thread finished.");
#endif
}

TEST(ThreadedLogger, LoggersStartingInOneSecondGetFilesOfTheirOwn)
{
    // The clock holds each logger until all have read the same second, so that they look for a
    // free name at the same moment; a few rounds give a check-then-open race every chance.
    constexpr int kLoggers = 4;
    constexpr int kRounds = 50;
    const std::string stem = LogCapture::stem();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir;
        // Spinning, not a condition variable: the loggers leave the clock together instead
        // of one after another as each takes a mutex back.
        std::atomic<int> readers{0};
        // Declared after the counter, the settings pointer goes first at the end of a round, while
        // the counter its clock refers to still exists.
        SettingsService::Ptr settings(vek::core::acquire);
        settings->setLogDirectory(dir.path().string());
        settings->setConsole([](const std::string&) {});
        settings->setClock([&] {
            ++readers;
            // The deadline turns a logger that does not read the clock into a failed count below
            // instead of an endless spin.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (readers.load() < kLoggers && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::yield();
            }
            return LogCapture::kSecond;
        });
        {
            // Made directly instead of through LoggerService, so that four loggers exist side by
            // side in one process. Leaving the block destroys them all, which completes their
            // files.
            std::vector<std::unique_ptr<vek::cmn::Logger>> loggers;
            for (int i = 0; i < kLoggers; ++i) {
                loggers.push_back(std::make_unique<vek::cmn::Logger>());
                // log() has to return without waiting for the file to open: the first logger's
                // clock spins until the last one has been reached by this loop.
                loggers.back()->log(L"logger " + std::to_wstring(i));
            }
        }
        // Exactly four reads for four loggers; a further read by one of them would have let the
        // others go too early.
        ASSERT_EQ(readers.load(), kLoggers);

        std::vector<std::string> expectedNames = {stem + ".log"};
        // Both expected lists are built in sorted order; the logger numbers have a single digit,
        // so string order equals numeric order.
        std::vector<std::string> expectedTexts = {"logger 0"};
        for (int i = 1; i < kLoggers; ++i) {
            expectedNames.push_back(stem + "_" + std::to_string(i) + ".log");
            expectedTexts.push_back("logger " + std::to_string(i));
        }
        ASSERT_EQ(dir.list(), expectedNames);
        std::vector<std::string> texts;
        for (const std::string& name : dir.list()) {
            SCOPED_TRACE(name);
            const std::vector<std::string> lines = withoutLoggingStarted(zelmo::test::readLines(dir / name));
            ASSERT_EQ(lines.size(), 2u) << "one logger's line and its end";
            // Skips the two characters of the separator, leaving the bare text, for example
            // "logger 2".
            texts.push_back(lines[0].substr(lines[0].find(": ") + 2));
            EXPECT_EQ(lines[1], "Logging thread finished.");
        }
        // Which logger wins which name is left to the race, so the texts are sorted and compared
        // as a set: none lost, none doubled.
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, expectedTexts);
    }
}

TEST(ThreadedLogger, LinesQueuedWhileTheFileOpensComeBeforeLoggingStarted)
{
    // The clock is read as the file opens; holding it there lets the test queue lines before
    // the logging thread announces the file.
    std::mutex mutex;
    // The mutex guards both flags: the logging thread sets opening, the test sets released. They
    // are declared before the capture, so they outlive the logger whose clock uses them.
    std::condition_variable changed;
    bool opening = false;
    bool released = false;
    LogCapture capture;
    capture.settings().setClock([&] {
        std::unique_lock<std::mutex> lock(mutex);
        opening = true;
        changed.notify_all();
        // Waiting gives the mutex back, which lets the test see opening and set released. The time
        // limit keeps the logging thread from hanging if the test returns early at a failed
        // assertion.
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
        return LogCapture::kSecond;
    });

    // The first line makes the logging thread open the file and so enter the clock.
    capture.logger().log(L"first");
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is checked before waiting, so a notification sent before this point is not
        // missed.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return opening; }));
    }
    capture.logger().log(L"second");
    capture.logger().log(L"third");
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Changed under the mutex, so the clock cannot check the flag and then fall asleep past
        // the notification.
        released = true;
    }
    changed.notify_all();
    const std::vector<std::string> lines = capture.finish();

    const std::string thr = "THR " + kernelThreadId() + ": ";
    // Three logged lines, the announcement and the closing line. The announcement joins the queue
    // once the file is open, behind "third".
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], thr + "first");
    EXPECT_EQ(lines[1], thr + "second");
    EXPECT_EQ(lines[2], thr + "third");
    EXPECT_TRUE(isLoggingStarted(lines[3])) << lines[3];
    EXPECT_EQ(lines[4], "Logging thread finished.");
}

TEST(ThreadedLogger, MissingDirectoryFallsBackToTheConsole)
{
    TempDir dir;
    // This subdirectory is not created, so opening the log in it fails with ENOENT.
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
        // Waiting here makes sure that "second" is logged after file logging has been given up,
        // not queued ahead of the failure.
        ASSERT_TRUE(console.waitFor(failure));
        logger->log(L"second");
        ASSERT_TRUE(console.waitFor(": second"));
        // The logger records the failure in the shared settings, so it has to be visible there
        // while the logger is still alive.
        EXPECT_FALSE(settings->fileLogging());
    }
    // The failure line stays as it is; the system's reason follows on a line of its own.
    const std::string reason = "Log file " + missing + "/" + LogCapture::stem() +
                               ".log: " + std::generic_category().message(ENOENT) + ".";
    ASSERT_TRUE(console.waitFor(reason));
    const std::vector<std::string> echoed = console.lines();
    const auto failed = std::find_if(echoed.begin(), echoed.end(), [&](const std::string& l) {
        // Searches inside the line, because an echoed line starts with a thread prefix whose id
        // belongs to the logging thread.
        return l.find(failure) != std::string::npos;
    });
    ASSERT_NE(failed, echoed.end());
    // Guards the accesses to failed[1] below, which need a line after the failure line.
    ASSERT_NE(failed + 1, echoed.end());
    EXPECT_EQ(failed[1].rfind("THR ", 0), 0u) << failed[1];
    EXPECT_EQ(failed[1].substr(failed[1].find(": ") + 2), reason);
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
    // Guarded by the mutex while the logger runs; the final check reads it after the closer has
    // been joined.
    std::vector<std::string> echoed;

    LogCapture capture;
    capture.settings().setConsole([&](const std::string& line) {
        std::unique_lock<std::mutex> lock(mutex);
        echoed.push_back(line);
        entered = true;
        changed.notify_all();
        // After the release the predicate holds at once, so a later echo would be recorded without
        // blocking, and the final check would show it.
        changed.wait(lock, [&] { return released; });
    });

    const std::string thr = "THR " + kernelThreadId() + ": ";
    capture.logger().log(L"A");
    {
        std::unique_lock<std::mutex> lock(mutex);
        // From here the logging thread is stuck inside the echo of A, so B and C stay in the
        // queue.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return entered; }));
    }
    capture.logger().log(L"B");
    capture.logger().log(L"C");

    std::vector<std::string> lines;
    // finish() waits for the logging thread, which the console still holds; calling it on this
    // thread would leave nobody to release the console.
    std::thread closer([&] { lines = capture.finish(); });
    // The destructor switches the echo off first; only then may the logging thread go on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (capture.settings().consoleEcho() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    // Not a fatal assertion: returning here would destroy a joinable std::thread, which terminates
    // the program, and would leave the console blocked.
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
    // The file has all five lines but the console just A: the echo was already off when the
    // announcement, B and C were taken from the queue.
    EXPECT_EQ(echoed, std::vector<std::string>{thr + "A"});
}

TEST(ThreadedLogger, LinesFromSeveralThreadsAllArriveWhole)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 400;
    LogCapture capture;

    // Sized before the threads start, so each worker writes its own element and no lock is needed;
    // the ids are read after the joins.
    std::vector<std::string> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The number is captured by value because the loop changes its variable while the workers
        // run.
        threads.emplace_back([&, t] {
            ids[t] = kernelThreadId();
            for (int i = 0; i < kLines; ++i) {
                // Sixty extra characters make the lines long enough for a torn or mixed write to
                // show in the exact comparison.
                capture.logger().log(L"worker " + std::to_wstring(t) + L" line " + std::to_wstring(i) +
                                     std::wstring(60, L'x'));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::vector<std::string> lines = withoutLoggingStarted(capture.finish());

    // 4 * 400 worker lines plus "Logging thread finished.", 1601 in all.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines + 1));
    std::map<std::string, int> nextLine;  // per thread prefix, the line number expected next
    // Stops before the last line, which is the logger's closing line and belongs to no worker.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        bool matched = false;
        for (int t = 0; t < kThreads && !matched; ++t) {
            // The worker number is part of the prefix, so two workers stay apart even if the
            // kernel gives an ended thread's id to a later one.
            const std::string prefix = "THR " + ids[t] + ": worker " + std::to_string(t) + " line ";
            if (line.rfind(prefix, 0) != 0) {
                continue;
            }
            matched = true;
            // A prefix seen for the first time starts at 0, then 1 is expected, and so on. Lines
            // of different workers may mix freely, but a lost, doubled or swapped line breaks its
            // worker's sequence.
            const std::string expected = prefix + std::to_string(nextLine[prefix]++) + std::string(60, 'x');
            EXPECT_EQ(line, expected) << "lines of one thread arrive whole and in their order";
        }
        EXPECT_TRUE(matched) << "unexpected line: " << line;
    }
}
