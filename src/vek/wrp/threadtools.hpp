#pragma once

#include <string>
#include <thread>

namespace vek::wrp {

// Names threads for debuggers and sets their scheduling priority. This base class supports
// nothing and answers every request with false; instance() gives the class for this system.
//
// Priority levels: 0 highest, 1 above normal, 2 normal, 3 below normal, 4 lowest; any other
// value means normal.
class ThreadTools
{
public:
    using NativeHandle = std::thread::native_handle_type;

    static constexpr int kHighest = 0;
    static constexpr int kAboveNormal = 1;
    static constexpr int kNormal = 2;
    static constexpr int kBelowNormal = 3;
    static constexpr int kLowest = 4;

    virtual ~ThreadTools() = default;

    // The process-wide object, created on first use (not guarded against two racing first callers).
    static ThreadTools& instance();

    virtual bool setCurrentThreadName(const std::wstring& name);
    virtual bool setCurrentThreadName(const std::string& name);
    virtual bool setThreadName(NativeHandle& thread, const std::wstring& name);
    virtual bool setThreadName(NativeHandle& thread, const std::string& name);
    virtual bool setCurrentThreadPriority(int level);
    virtual bool setThreadPriority(NativeHandle& thread, int level);
};

}  // namespace vek::wrp
