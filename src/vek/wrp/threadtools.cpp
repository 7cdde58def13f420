/*
 * Chooses the thread class at compile time and gives the base class its refusals. The Windows and
 * Linux classes override all six requests, so these answers are reached only on other systems,
 * where the shared object is a plain ThreadTools.
 */
#include "vek/wrp/threadtools.hpp"

#if defined(_WIN32)
#include "vek/wrp/threadtoolsimplwin32.hpp"
#elif defined(__linux__)
#include "vek/wrp/threadtoolsimpllinux.hpp"
#endif

namespace vek::wrp {

ThreadTools& ThreadTools::instance()
{
#if defined(_WIN32)
    static _impl::ThreadToolsImplWin32 tools;
#elif defined(__linux__)
    static _impl::ThreadToolsImplLinux tools;
#else
    static ThreadTools tools;
#endif
    // Returned as the base type; virtual calls reach the system's class.
    return tools;
}

bool ThreadTools::setCurrentThreadName(const std::wstring&)
{
    return false;
}

bool ThreadTools::setCurrentThreadName(const std::string&)
{
    return false;
}

bool ThreadTools::setThreadName(NativeHandle&, const std::wstring&)
{
    return false;
}

bool ThreadTools::setThreadName(NativeHandle&, const std::string&)
{
    return false;
}

bool ThreadTools::setCurrentThreadPriority(int)
{
    return false;
}

bool ThreadTools::setThreadPriority(NativeHandle&, int)
{
    return false;
}

}  // namespace vek::wrp
