#ifdef _WIN32

#include "vek/wrp/threadtoolsimplwin32.hpp"

#include <windows.h>

namespace vek::wrp::_impl {

namespace {

// The exception a debugger reads a thread's name from, and the record it expects.
const DWORD kSetThreadNameException = 0x406D1388;

#pragma pack(push, 8)
struct ThreadNameInfo
{
    DWORD type;  // always 0x1000
    LPCSTR name;
    DWORD threadId;
    DWORD flags;
};
#pragma pack(pop)

void raiseThreadName(DWORD threadId, const std::string& name)
{
    ThreadNameInfo info;
    info.type = 0x1000;
    info.name = name.c_str();
    info.threadId = threadId;
    info.flags = 0;
    const DWORD argumentCount = sizeof(info) / sizeof(ULONG_PTR);
#ifdef _MSC_VER
    __try {
        RaiseException(kSetThreadNameException, 0, argumentCount, reinterpret_cast<const ULONG_PTR*>(&info));
    } __except (EXCEPTION_EXECUTE_HANDLER) {
    }
#else
    // Without structured exception handling the exception may only be raised where a debugger
    // takes it; nobody else would read the name anyway.
    if (IsDebuggerPresent()) {
        RaiseException(kSetThreadNameException, 0, argumentCount, reinterpret_cast<const ULONG_PTR*>(&info));
    }
#endif
}

std::string toAnsi(const std::wstring& name)
{
    if (name.empty()) {
        return std::string();
    }
    const int length = WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), nullptr, 0,
                                           nullptr, nullptr);
    if (length <= 0) {
        return std::string();
    }
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), &ansi[0], length, nullptr,
                        nullptr);
    return ansi;
}

int systemPriority(int level)
{
    switch (level) {
    case ThreadTools::kHighest:
        return THREAD_PRIORITY_HIGHEST;
    case ThreadTools::kAboveNormal:
        return THREAD_PRIORITY_ABOVE_NORMAL;
    case ThreadTools::kBelowNormal:
        return THREAD_PRIORITY_BELOW_NORMAL;
    case ThreadTools::kLowest:
        return THREAD_PRIORITY_LOWEST;
    default:
        return THREAD_PRIORITY_NORMAL;
    }
}

}  // namespace

bool ThreadToolsImplWin32::setCurrentThreadName(const std::wstring& name)
{
    return setCurrentThreadName(toAnsi(name));
}

bool ThreadToolsImplWin32::setCurrentThreadName(const std::string& name)
{
    raiseThreadName(GetCurrentThreadId(), name);
    return true;
}

bool ThreadToolsImplWin32::setThreadName(NativeHandle& thread, const std::wstring& name)
{
    return setThreadName(thread, toAnsi(name));
}

bool ThreadToolsImplWin32::setThreadName(NativeHandle& thread, const std::string& name)
{
    raiseThreadName(GetThreadId(static_cast<HANDLE>(thread)), name);
    return true;
}

bool ThreadToolsImplWin32::setCurrentThreadPriority(int level)
{
    return SetThreadPriority(GetCurrentThread(), systemPriority(level)) == 1;
}

bool ThreadToolsImplWin32::setThreadPriority(NativeHandle& thread, int level)
{
    return SetThreadPriority(static_cast<HANDLE>(thread), systemPriority(level)) == 1;
}

}  // namespace vek::wrp::_impl

#endif
