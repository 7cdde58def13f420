/*
 * Checks ThreadTools on Linux against what the kernel reports: names are read back from /proc and
 * priorities through getpriority(). Cases that change a thread do so on a fresh one, so that a
 * name or nice value set by one case does not reach the next. Where another thread is the subject,
 * a parked thread stores its own tid, the test acts through its handle and then reads both threads
 * by tid. On other systems each test only skips itself.
 */
#include "vek/wrp/threadtools.hpp"

#include "support/parkedthread.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using vek::wrp::ThreadTools;

#ifdef __linux__
#include "vek/wrp/threadtoolsimpllinux.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

namespace {

using zelmo::test::onFreshThread;
using zelmo::test::ParkedThread;

int niceOf(pid_t tid)
{
    // getpriority() returns -1 both on failure and for a nice value of -1; clearing errno first is
    // what lets the two be told apart.
    errno = 0;
    // On Linux the nice value belongs to the single thread, so PRIO_PROCESS takes a tid here.
    return getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

std::string commOf(pid_t tid)
{
    // The file holds the name and a newline, which getline() drops. If the thread is gone the open
    // fails and the result is an empty string.
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

}  // namespace
#endif

TEST(ThreadTools, PriorityLevelsSelectNiceValues)
{
#ifndef __linux__
    GTEST_SKIP() << "nice values exist only on Linux";
#else
    // The mapping itself, so that the raising levels are checked without the privilege to use them.
    const struct
    {
        // Levels 0 to 4 go from -10 to 10 in steps of 5; -1 and 7 lie outside them and must give
        // 0, as level 2 does.
        int level;
        int nice;
    } cases[] = {{-1, 0}, {0, -10}, {1, -5}, {2, 0}, {3, 5}, {4, 10}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(vek::wrp::_impl::ThreadToolsImplLinux::niceValue(c.level), c.nice);
    }
#endif
}

TEST(ThreadTools, InstanceIsTheLinuxClass)
{
#ifndef __linux__
    GTEST_SKIP() << "the Linux thread tools exist only on Linux";
#else
    // The pointer form of dynamic_cast gives null for an object of another class, where the
    // reference form would throw.
    EXPECT_NE(dynamic_cast<vek::wrp::_impl::ThreadToolsImplLinux*>(&ThreadTools::instance()), nullptr);
    EXPECT_EQ(&ThreadTools::instance(), &ThreadTools::instance());
#endif
}

TEST(ThreadTools, NamesTheCurrentThreadAsTheKernelKeepsIt)
{
#ifndef __linux__
    GTEST_SKIP() << "reads thread names from /proc";
#else
    const struct
    {
        const char* label;
        // Stored and called later, because it must run on the fresh thread whose name it sets.
        std::function<bool()> call;
        // Linux keeps 16 bytes with the terminating zero, so 15 remain: "#CLI# UPDATE LOOP" has 17
        // and loses its last two.
        std::string shown;
    } cases[] = {
        {"update loop, cut to 15 bytes",
         [] { return ThreadTools::instance().setCurrentThreadName("#CLI# UPDATE LOOP"); }, "#CLI# UPDATE LO"},
        {"short narrow name", [] { return ThreadTools::instance().setCurrentThreadName("audio"); }, "audio"},
        {"wide name in UTF-8",
         [] { return ThreadTools::instance().setCurrentThreadName(std::wstring(L"W\u0105tek")); },
         "W\xC4\x85tek"},
        // 14 ASCII bytes and a two-byte letter: the letter does not fit and is not split.
        {"no split UTF-8 sequence",
         [] { return ThreadTools::instance().setCurrentThreadName(std::wstring(L"abcdefghijklmn\u0142")); },
         "abcdefghijklmn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        onFreshThread([&] {
            EXPECT_TRUE(c.call());
            EXPECT_EQ(commOf(gettid()), c.shown);
            // 16 bytes is the least that pthread_getname_np() accepts; a smaller buffer makes it
            // fail.
            char name[16] = {};
            ASSERT_EQ(pthread_getname_np(pthread_self(), name, sizeof(name)), 0);
            EXPECT_EQ(std::string(name), c.shown);
        });
    }
#endif
}

TEST(ThreadTools, NamesAnotherThreadNotTheCaller)
{
#ifndef __linux__
    GTEST_SKIP() << "reads thread names from /proc";
#else
    onFreshThread([] {
        const std::string callerBefore = commOf(gettid());
        pid_t otherTid = 0;
        // The tid has to be taken inside the other thread, as the native handle does not give it.
        // The reads of otherTid below rely on the constructor returning only after this function
        // has run.
        ParkedThread other([&] { otherTid = gettid(); });
        ThreadTools::NativeHandle handle = other.handle();
        EXPECT_TRUE(ThreadTools::instance().setThreadName(handle, std::string("#CLI# UPDATE LOOP")));
        EXPECT_EQ(commOf(otherTid), "#CLI# UPDATE LO");
        EXPECT_TRUE(ThreadTools::instance().setThreadName(handle, std::wstring(L"logger")));
        EXPECT_EQ(commOf(otherTid), "logger");
        EXPECT_EQ(commOf(gettid()), callerBefore);
    });
#endif
}

// Lowering a priority always works; raising it may be refused without privileges, and then the
// thread must keep its nice value. Either way the answer matches what the system then reports.
TEST(ThreadTools, PriorityLevelsMapToNiceValues)
{
#ifndef __linux__
    GTEST_SKIP() << "priorities are nice values only on Linux";
#else
    // Matches no level in the table, so it can mark the cases that begin from the inherited nice
    // value.
    const int kNoStart = -100;
    const struct
    {
        int startLevel;  // set first, to move away from the inherited value
        int level;
        int nice;
    } cases[] = {
        {kNoStart, 0, -10}, {kNoStart, 1, -5}, {kNoStart, 2, 0}, {kNoStart, 3, 5}, {kNoStart, 4, 10},
        {4, 3, 5},          {4, 7, 0},         {4, -1, 0},       {4, 2, 0},        {3, 4, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.startLevel) + ", level " + std::to_string(c.level));
        onFreshThread([&] {
            auto& tools = ThreadTools::instance();
            if (c.startLevel != kNoStart) {
                // The start levels used are 3 and 4, nice 5 and 10. From the usual inherited 0
                // that is lowering, which needs no privilege, so a refusal here is a failure.
                ASSERT_TRUE(tools.setCurrentThreadPriority(c.startLevel));
            }
            const int before = niceOf(gettid());
            const bool done = tools.setCurrentThreadPriority(c.level);
            const int after = niceOf(gettid());
            // From start level 4 (nice 10), level 3 asks for 5: granted, the thread must show 5;
            // refused, it must still show 10, and 5 < 10 confirms a raise. A refusal from level 3
            // to level 4 would fail, since 10 < 5 is false.
            if (done) {
                EXPECT_EQ(after, c.nice);
            } else {
                EXPECT_EQ(after, before);
                EXPECT_LT(c.nice, before) << "only raising may be refused";
            }
        });
    }
#endif
}

TEST(ThreadTools, SetThreadPriorityChangesTheGivenThreadOnly)
{
#ifndef __linux__
    GTEST_SKIP() << "priorities are nice values only on Linux";
#else
    onFreshThread([] {
        const int callerBefore = niceOf(gettid());
        pid_t otherTid = 0;
        ParkedThread other([&] { otherTid = gettid(); });
        ThreadTools::NativeHandle handle = other.handle();
        ASSERT_TRUE(ThreadTools::instance().setThreadPriority(handle, 4));
        EXPECT_EQ(niceOf(otherTid), 10);
        EXPECT_EQ(niceOf(gettid()), callerBefore);

        // Going from 10 to -5 needs privilege, so both answers are accepted, but each must agree
        // with the nice value the kernel then shows.
        const bool raised = ThreadTools::instance().setThreadPriority(handle, 1);
        EXPECT_EQ(niceOf(otherTid), raised ? -5 : 10);
        EXPECT_EQ(niceOf(gettid()), callerBefore);
    });
#endif
}

TEST(ThreadTools, RefusedRaiseAnswersFalseAndKeepsThePriority)
{
#ifndef __linux__
    GTEST_SKIP() << "priorities are nice values only on Linux";
#else
    onFreshThread([] {
        auto& tools = ThreadTools::instance();
        ASSERT_TRUE(tools.setCurrentThreadPriority(4));
        // Moving all three user ids away from 0 also clears the thread's effective capabilities,
        // CAP_SYS_NICE among them, which would let the raise below through.
        if (geteuid() == 0) {
            // Give up root in this thread alone: the raw call, unlike setresuid(), leaves the
            // credentials of the process's other threads alone.
            ASSERT_EQ(syscall(SYS_setresuid, 65534, 65534, 65534), 0);
        }
        rlimit limit{};
        ASSERT_EQ(getrlimit(RLIMIT_NICE, &limit), 0);
        // The limit is counted as 20 minus the nice value: level 0 asks for -10, which takes a
        // limit of 30.
        if (limit.rlim_cur >= 30) {
            GTEST_SKIP() << "RLIMIT_NICE lets this user raise priorities";
        }
        EXPECT_FALSE(tools.setCurrentThreadPriority(0));
        EXPECT_EQ(niceOf(gettid()), 10);
        // Asking for the nice value the thread already has is no raise, so it must work without
        // privilege.
        EXPECT_TRUE(tools.setCurrentThreadPriority(4));
    });
#endif
}
