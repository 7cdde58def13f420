#pragma once

#include "vek/wrp/threadtools.hpp"

#include <cstddef>
#include <string>

namespace vek::wrp::_impl {

// Linux threads: names through pthread_setname_np (the kernel keeps 15 bytes of a name),
// priorities as the nice value of the single thread (on Linux nice applies per kernel task).
// Raising a priority needs privileges; without them the system refuses and the call answers false.
class ThreadToolsImplLinux : public ThreadTools
{
public:
    static constexpr std::size_t kMaxNameBytes = 15;

    // The nice value a priority level selects.
    static int niceValue(int level);

    // The name as the kernel will hold it: at most 15 bytes, never ending inside a UTF-8 sequence.
    static std::string systemName(const std::string& name);

    bool setCurrentThreadName(const std::wstring& name) override;
    bool setCurrentThreadName(const std::string& name) override;
    bool setThreadName(NativeHandle& thread, const std::wstring& name) override;
    bool setThreadName(NativeHandle& thread, const std::string& name) override;
    bool setCurrentThreadPriority(int level) override;
    bool setThreadPriority(NativeHandle& thread, int level) override;
};

}  // namespace vek::wrp::_impl
