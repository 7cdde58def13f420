#pragma once

#include "vek/common/clock.hpp"
#include "vek/common/logger.hpp"
#include "vek/core/weaksingleton.hpp"

#include <cstdint>
#include <functional>
#include <mutex>

namespace vek::cmn {

// Turns wall-clock time into numbered ticks at a fixed rate; the owner polls update(), which
// runs the callback once for every tick that fell due since the last poll, catching up after
// a stall.
class TickTimerServer
{
public:
    using Callback = std::function<void(std::uint64_t tick)>;

    // clock: microseconds, monotonic.
    explicit TickTimerServer(int ticksPerSec, Clock clock = monotonicMicros);

    void setCallback(Callback callback);
    template <typename T>
    void setCallback(T* object, void (T::*member)(std::uint64_t))
    {
        setCallback([object, member](std::uint64_t tick) { (object->*member)(tick); });
    }

    // Starts counting again from now; the next tick is number 1.
    void restart();
    // Runs the due ticks. The lock is released while the callback runs, so the callback may
    // call restart() or setCallback().
    void update();

private:
    void logLine(const std::wstring& text);

    const Clock m_clock;
    // m_mutex guards every field that follows it.
    std::mutex m_mutex;
    int m_ticksPerSec;
    std::int64_t m_start;
    std::uint64_t m_ticks = 0;
    Callback m_callback;
    std::uint64_t m_restarts = 0;
    // Acquired on the first line logged, so a server that never falls behind holds no logger.
    core::WeakSingleton<Logger>::Ptr m_logger;
};

}  // namespace vek::cmn
