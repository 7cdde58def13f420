/*
 * Checks ThreadTools on Windows by reading names and priorities back through the system's own
 * calls. Names come back as thread descriptions, through a function looked up at run time; the
 * naming tests skip themselves where it is missing. Where another thread is the subject, that
 * thread duplicates a handle to itself, the test sets values through the parked thread's handle
 * and reads them through the duplicate. On other systems each test only skips itself.
 */
#include "vek/wrp/threadtools.hpp"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "vek/wrp/threadtoolsimplwin32.hpp"

#include "support/parkedthread.hpp"

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#endif

using vek::wrp::ThreadTools;

#ifdef _WIN32
namespace {

using zelmo::test::onFreshThread;
using zelmo::test::ParkedThread;

// Windows 10 and Wine keep a description per thread; older systems lack the call.
using GetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PWSTR*);

// Looked up at run time, so that the test program still starts where kernel32 does not export the
// function. The result is then null, and callers must test it before they use descriptionOf().
GetThreadDescriptionFn getThreadDescriptionCall()
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC proc = kernel ? GetProcAddress(kernel, "GetThreadDescription") : nullptr;
    GetThreadDescriptionFn fn = nullptr;
    // Copies the pointer's bytes instead of casting between unrelated function pointer types,
    // which compilers may warn about.
    std::memcpy(&fn, &proc, sizeof(fn));
    return fn;
}

std::wstring descriptionOf(HANDLE thread)
{
    PWSTR text = nullptr;
    if (FAILED(getThreadDescriptionCall()(thread, &text)) || !text) {
        return L"<none>";
    }
    std::wstring result(text);
    // The system allocates the text and leaves freeing it to the caller, so it is copied into the
    // result first.
    LocalFree(text);
    return result;
}

// A handle to the calling thread that other threads can use, closed when dropped.
using ThreadHandle = std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)>;

ThreadHandle currentThreadHandle()
{
    // GetCurrentThread() gives a pseudo handle that means whichever thread uses it; only a
    // duplicate still names this thread when another one uses it. If duplicating fails, self stays
    // null and unique_ptr never calls CloseHandle.
    HANDLE self = nullptr;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return ThreadHandle(self, CloseHandle);
}

}  // namespace
#endif

TEST(ThreadToolsWin32, InstanceIsTheWindowsClass)
{
#ifndef _WIN32
    GTEST_SKIP() << "the Windows thread tools exist only on Windows";
#else
    EXPECT_NE(dynamic_cast<vek::wrp::_impl::ThreadToolsImplWin32*>(&ThreadTools::instance()), nullptr);
#endif
}

// The naming exception is raised with no debugger attached; the call must still return and the
// name must be readable as the thread's description.
TEST(ThreadToolsWin32, NamesTheCurrentThread)
{
#ifndef _WIN32
    GTEST_SKIP() << "thread descriptions are read back through Windows calls";
#else
    // Checked before any thread is started, since descriptionOf() calls through this pointer
    // without testing it.
    if (!getThreadDescriptionCall()) {
        GTEST_SKIP() << "this Windows has no GetThreadDescription";
    }
    const struct
    {
        const char* label;
        std::function<bool()> call;
        std::wstring shown;
    } cases[] = {
        {"update loop, kept whole",
         [] { return ThreadTools::instance().setCurrentThreadName("#CLI# UPDATE LOOP"); },
         L"#CLI# UPDATE LOOP"},
        {"wide name", [] { return ThreadTools::instance().setCurrentThreadName(std::wstring(L"logger")); },
         L"logger"},
        {"empty name", [] { return ThreadTools::instance().setCurrentThreadName(std::string()); }, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        onFreshThread([&] {
            EXPECT_TRUE(c.call());
            EXPECT_EQ(descriptionOf(GetCurrentThread()), c.shown);
        });
    }
#endif
}

TEST(ThreadToolsWin32, NamesAnotherThreadNotTheCaller)
{
#ifndef _WIN32
    GTEST_SKIP() << "thread descriptions are read back through Windows calls";
#else
    if (!getThreadDescriptionCall()) {
        GTEST_SKIP() << "this Windows has no GetThreadDescription";
    }
    onFreshThread([] {
        const std::wstring callerBefore = descriptionOf(GetCurrentThread());
        // Declared before the parked thread, whose function writes to it by reference: locals are
        // destroyed in reverse order, so self outlives that object.
        ThreadHandle self(nullptr, CloseHandle);
        // self is used below without further waiting, which relies on the constructor returning
        // only after this function has run.
        ParkedThread other([&] { self = currentThreadHandle(); });
        ThreadTools::NativeHandle handle = other.handle();
        EXPECT_TRUE(ThreadTools::instance().setThreadName(handle, std::string("#CLI# UPDATE LOOP")));
        EXPECT_EQ(descriptionOf(self.get()), L"#CLI# UPDATE LOOP");
        EXPECT_TRUE(ThreadTools::instance().setThreadName(handle, std::wstring(L"audio")));
        EXPECT_EQ(descriptionOf(self.get()), L"audio");
        // The caller's description may be empty or inherited from nothing in particular; what
        // counts is that it equals the one read before.
        EXPECT_EQ(descriptionOf(GetCurrentThread()), callerBefore);
    });
#endif
}

TEST(ThreadToolsWin32, PriorityLevelsMapToThreadPriorities)
{
#ifndef _WIN32
    GTEST_SKIP() << "Windows thread priorities are read back with GetThreadPriority";
#else
    const struct
    {
        // Levels 0 to 4 go from highest to lowest; 7 and -1 lie outside them and must give the
        // normal priority.
        int level;
        int priority;
    } cases[] = {
        {0, THREAD_PRIORITY_HIGHEST},      {1, THREAD_PRIORITY_ABOVE_NORMAL}, {2, THREAD_PRIORITY_NORMAL},
        {3, THREAD_PRIORITY_BELOW_NORMAL}, {4, THREAD_PRIORITY_LOWEST},       {7, THREAD_PRIORITY_NORMAL},
        {-1, THREAD_PRIORITY_NORMAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        onFreshThread([&] {
            // Start away from the expected value, so that a call doing nothing shows.
            const int start =
                c.priority == THREAD_PRIORITY_LOWEST ? THREAD_PRIORITY_ABOVE_NORMAL : THREAD_PRIORITY_LOWEST;
            // The Windows call itself, not the method under test. Level 4 expects the lowest
            // priority and so starts above normal; the other six cases start from the lowest.
            ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), start));
            EXPECT_TRUE(ThreadTools::instance().setCurrentThreadPriority(c.level));
            EXPECT_EQ(GetThreadPriority(GetCurrentThread()), c.priority);
        });
    }
#endif
}

TEST(ThreadToolsWin32, SetThreadPriorityChangesTheGivenThreadOnly)
{
#ifndef _WIN32
    GTEST_SKIP() << "Windows thread priorities are read back with GetThreadPriority";
#else
    onFreshThread([] {
        const int callerBefore = GetThreadPriority(GetCurrentThread());
        ThreadHandle self(nullptr, CloseHandle);
        ParkedThread other([&] { self = currentThreadHandle(); });
        ThreadTools::NativeHandle handle = other.handle();
        ASSERT_TRUE(ThreadTools::instance().setThreadPriority(handle, 4));
        EXPECT_EQ(GetThreadPriority(self.get()), THREAD_PRIORITY_LOWEST);
        // Raising is asserted here, unlike on Linux: moving within these relative priorities needs
        // no privilege.
        ASSERT_TRUE(ThreadTools::instance().setThreadPriority(handle, 1));
        EXPECT_EQ(GetThreadPriority(self.get()), THREAD_PRIORITY_ABOVE_NORMAL);
        EXPECT_EQ(GetThreadPriority(GetCurrentThread()), callerBefore);
    });
#endif
}
