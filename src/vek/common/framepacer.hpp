#pragma once

#include "vek/common/clock.hpp"

#include <cstdint>
#include <functional>

namespace vek::cmn {

// Holds a frame loop to a steady rate where nothing else does (no vertical sync): wait(), called
// once a frame just before the frame is presented, sleeps until one period after the last
// frame's turn. A loop that fell more than a period behind starts counting again from now
// instead of rushing frames out to catch up. Where presenting waits for the display itself, the
// frame's turn has come by the time wait() is called and it returns at once.
class FramePacer
{
public:
    // Sleeps for the given microseconds; replaceable in tests.
    using Sleep = std::function<void(std::int64_t)>;

    // The rate when the display's own is not known.
    static constexpr int kDefaultRate = 60;

    // framesPerSecond <= 0 means kDefaultRate. clock: microseconds, monotonic.
    explicit FramePacer(int framesPerSecond = kDefaultRate, Clock clock = monotonicMicros,
                        Sleep sleep = sleepMicros);

    void setRate(int framesPerSecond);
    int rate() const { return m_rate; }
    void wait();

    static void sleepMicros(std::int64_t micros);

private:
    Clock m_clock;
    Sleep m_sleep;
    int m_rate = kDefaultRate;
    std::int64_t m_period = 0;
    // When the next frame is due; none before the first wait().
    std::int64_t m_due = 0;
    bool m_started = false;
};

}  // namespace vek::cmn
