#ifdef __linux__

#include "vek/wrp/threadtoolsimpllinux.hpp"

#include "vek/common/textutils.hpp"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace vek::wrp::_impl {

namespace {

bool setNice(pid_t tid, int nice)
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

// glibc has no call from a pthread_t to its kernel tid, but it builds the thread's CPU-time
// clock id from the tid with the kernel's encoding (~tid << 3 | 6), so the tid can be read back.
// The result is accepted only when it names a thread of this process.
bool kernelTid(ThreadTools::NativeHandle thread, pid_t& tid)
{
    clockid_t clock = 0;
    if (pthread_getcpuclockid(thread, &clock) != 0 || (clock & 7) != 6) {
        return false;
    }
    const pid_t candidate = ~(clock >> 3);
    struct stat info;
    const std::string task = "/proc/self/task/" + std::to_string(candidate);
    if (candidate <= 0 || stat(task.c_str(), &info) != 0) {
        return false;
    }
    tid = candidate;
    return true;
}

}  // namespace

int ThreadToolsImplLinux::niceValue(int level)
{
    switch (level) {
    case kHighest:
        return -10;
    case kAboveNormal:
        return -5;
    case kBelowNormal:
        return 5;
    case kLowest:
        return 10;
    default:
        return 0;
    }
}

std::string ThreadToolsImplLinux::systemName(const std::string& name)
{
    if (name.size() <= kMaxNameBytes) {
        return name;
    }
    std::size_t length = kMaxNameBytes;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0u) == 0x80u) {
        --length;
    }
    return name.substr(0, length);
}

bool ThreadToolsImplLinux::setCurrentThreadName(const std::wstring& name)
{
    return setCurrentThreadName(cmn::toUtf8(name));
}

bool ThreadToolsImplLinux::setCurrentThreadName(const std::string& name)
{
    return pthread_setname_np(pthread_self(), systemName(name).c_str()) == 0;
}

bool ThreadToolsImplLinux::setThreadName(NativeHandle& thread, const std::wstring& name)
{
    return setThreadName(thread, cmn::toUtf8(name));
}

bool ThreadToolsImplLinux::setThreadName(NativeHandle& thread, const std::string& name)
{
    return pthread_setname_np(thread, systemName(name).c_str()) == 0;
}

bool ThreadToolsImplLinux::setCurrentThreadPriority(int level)
{
    return setNice(gettid(), niceValue(level));
}

bool ThreadToolsImplLinux::setThreadPriority(NativeHandle& thread, int level)
{
    pid_t tid = 0;
    return kernelTid(thread, tid) && setNice(tid, niceValue(level));
}

}  // namespace vek::wrp::_impl

#endif
