#pragma once

#ifdef _WIN32

#include "vek/wrp/threadtools.hpp"

#include <string>

namespace vek::wrp::_impl {

// Windows threads: names through the debugger's naming exception, priorities through
// SetThreadPriority. Wide names are converted to the ANSI code page.
class ThreadToolsImplWin32 : public ThreadTools
{
public:
    bool setCurrentThreadName(const std::wstring& name) override;
    bool setCurrentThreadName(const std::string& name) override;
    bool setThreadName(NativeHandle& thread, const std::wstring& name) override;
    bool setThreadName(NativeHandle& thread, const std::string& name) override;
    bool setCurrentThreadPriority(int level) override;
    bool setThreadPriority(NativeHandle& thread, int level) override;
};

}  // namespace vek::wrp::_impl

#endif
