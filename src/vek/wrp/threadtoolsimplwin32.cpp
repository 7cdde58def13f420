#ifdef _WIN32

#include "vek/wrp/threadtoolsimplwin32.hpp"

#include <windows.h>

#include <cstring>
#ifdef __MINGW32__
#include <pthread.h>
#endif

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

// Accepts the naming exception where no debugger took it, so that raising it never ends the
// program; every other exception goes on to the next handler.
LONG CALLBACK swallowThreadName(EXCEPTION_POINTERS* info)
{
    return info->ExceptionRecord->ExceptionCode == kSetThreadNameException ? EXCEPTION_CONTINUE_EXECUTION
                                                                           : EXCEPTION_CONTINUE_SEARCH;
}

// Windows 10 keeps a thread description that tools read without a debugger attached; older
// systems lack the call, so it is looked up at run time.
using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);

SetThreadDescriptionFn setThreadDescriptionCall()
{
    static const SetThreadDescriptionFn call = [] {
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        FARPROC proc = kernel ? GetProcAddress(kernel, "SetThreadDescription") : nullptr;
        SetThreadDescriptionFn fn = nullptr;
        static_assert(sizeof(proc) == sizeof(fn), "function pointers differ in size");
        std::memcpy(&fn, &proc, sizeof(fn));
        return fn;
    }();
    return call;
}

void describeThread(HANDLE thread, const std::string& name)
{
    const SetThreadDescriptionFn call = setThreadDescriptionCall();
    if (!call) {
        return;
    }
    std::wstring wide;
    const int length =
        MultiByteToWideChar(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), nullptr, 0);
    if (length > 0) {
        wide.resize(static_cast<std::size_t>(length));
        MultiByteToWideChar(CP_ACP, 0, name.c_str(), static_cast<int>(name.size()), &wide[0], length);
    }
    call(thread, wide.c_str());
}

// The debugger convention: a debugger takes the name from the exception's record.
void raiseThreadName(DWORD threadId, const std::string& name)
{
    ThreadNameInfo info;
    info.type = 0x1000;
    info.name = name.c_str();
    info.threadId = threadId;
    info.flags = 0;
    ULONG_PTR arguments[sizeof(info) / sizeof(ULONG_PTR)];
    std::memcpy(arguments, &info, sizeof(arguments));
    PVOID handler = AddVectoredExceptionHandler(1, swallowThreadName);
    if (!handler) {
        return;
    }
    RaiseException(kSetThreadNameException, 0, sizeof(arguments) / sizeof(arguments[0]), arguments);
    RemoveVectoredExceptionHandler(handler);
}

// With the posix thread model a std::thread's native handle is a winpthreads thread; the
// library keeps the Win32 handle behind it.
HANDLE win32Handle(ThreadTools::NativeHandle& thread)
{
#ifdef __MINGW32__
    return static_cast<HANDLE>(pthread_gethandle(thread));
#else
    return static_cast<HANDLE>(thread);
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
    describeThread(GetCurrentThread(), name);
    return true;
}

bool ThreadToolsImplWin32::setThreadName(NativeHandle& thread, const std::wstring& name)
{
    return setThreadName(thread, toAnsi(name));
}

bool ThreadToolsImplWin32::setThreadName(NativeHandle& thread, const std::string& name)
{
    const HANDLE handle = win32Handle(thread);
    if (!handle) {
        return false;
    }
    raiseThreadName(GetThreadId(handle), name);
    describeThread(handle, name);
    return true;
}

bool ThreadToolsImplWin32::setCurrentThreadPriority(int level)
{
    return SetThreadPriority(GetCurrentThread(), systemPriority(level)) == 1;
}

bool ThreadToolsImplWin32::setThreadPriority(NativeHandle& thread, int level)
{
    const HANDLE handle = win32Handle(thread);
    return handle && SetThreadPriority(handle, systemPriority(level)) == 1;
}

}  // namespace vek::wrp::_impl

#endif
