// The log file on a disk that fills up: lines are lost visibly and counted, and the file goes on
// once there is room again.
#include "loggerprobes.hpp"
#include "support/logcapture.hpp"
#include "vek/common/loggersettings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

using zelmo::test::isLoggingStarted;
using zelmo::test::kernelThreadId;
using zelmo::test::LogCapture;
using zelmo::test::RecordingConsole;

namespace {

// A disk that fills up and frees space again, standing in for the log file's writes: while it
// is full a write fails with ENOSPC; with `partial` set the first failing write still takes the
// first half of its bytes, as when the disk fills in the middle of a line.
class FillingDisk
{
public:
    explicit FillingDisk(bool partial) : m_partial(partial) {}

    vek::cmn::LoggerSettings::FileWrite writer()
    {
        return [this](std::FILE* file, const char* bytes, std::size_t size) -> std::size_t {
            if (!m_full.load()) {
                return std::fwrite(bytes, 1, size, file);
            }
            const std::size_t written = m_partial.exchange(false) ? std::fwrite(bytes, 1, size / 2, file) : 0;
            errno = ENOSPC;
            return written;
        };
    }
    void setFull(bool full) { m_full.store(full); }

private:
    std::atomic<bool> m_partial;
    std::atomic<bool> m_full{false};
};

}  // namespace

TEST(ThreadedLogger, AFullDiskLosesLinesVisiblyAndTheLogCountsThem)
{
    const std::string noSpace = std::generic_category().message(ENOSPC);
    for (const bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "a write stops part way" : "a write takes nothing");
        FillingDisk disk(partial);
        RecordingConsole console;
        std::vector<std::string> lines;
        {
            LogCapture capture;
            capture.settings().setConsole(console.sink());
            capture.settings().setFileWrite(disk.writer());
            capture.logger().log(L"before");
            ASSERT_TRUE(console.waitFor("Logging started."));
            disk.setFull(true);
            capture.logger().log(L"lost 1");
            capture.logger().log(L"lost 2");
            capture.logger().log(L"lost 3");
            ASSERT_TRUE(console.waitFor("lost 3")) << "the console still gets every line";
            disk.setFull(false);
            capture.logger().log(L"after");
            ASSERT_TRUE(console.waitFor("after"));
            lines = capture.finish();
        }
        const std::string path = "/" + LogCapture::stem() + ".log";
        const std::vector<std::string> echoed = console.lines();
        const auto notices = std::count_if(echoed.begin(), echoed.end(),
                                           [](const std::string& l) { return l.rfind("Log file ", 0) == 0; });
        EXPECT_EQ(notices, 1) << "said once, at the first line lost";
        const auto notice = std::find_if(echoed.begin(), echoed.end(),
                                         [](const std::string& l) { return l.rfind("Log file ", 0) == 0; });
        ASSERT_NE(notice, echoed.end());
        EXPECT_NE(notice->find(path + ": cannot write (" + noSpace +
                               "); log lines are dropped until it can be written again."),
                  std::string::npos)
            << *notice;

        const std::string thr = "THR " + kernelThreadId() + ": ";
        std::vector<std::string> expected = {thr + "before"};
        expected.push_back(lines.size() > 1 ? lines[1] : "");  // Logging started.
        if (partial) {
            const std::string cut = thr + "lost 1\n";
            expected.push_back(cut.substr(0, cut.size() / 2));
        }
        expected.push_back("3 log lines were lost: the log file could not be written (" + noSpace + ").");
        expected.push_back(thr + "after");
        expected.push_back("Logging thread finished.");
        EXPECT_EQ(lines, expected);
        EXPECT_TRUE(lines.size() > 1 && isLoggingStarted(lines[1]));
    }
}
