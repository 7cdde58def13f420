#pragma once

#include "vek/common/logchannel.hpp"

#include <atomic>
#include <cstdint>

// What the game screen has run, for the tools that measure it and the tests that wait on it:
// ticks and game steps since the screen was built, and the frames begun, whose second logs the
// end of start-up (the first frame has been presented by then).
//
// Ticks and steps are counted on the update thread and read on any thread: atomics. The frames
// are the main thread's.
class RunCounters
{
public:
    // One tick that made this many game steps.
    void countTick(int steps);
    void countFrame();

    std::uint64_t ticks() const { return m_ticks.load(); }
    std::uint64_t steps() const { return m_steps.load(); }

private:
    std::atomic<std::uint64_t> m_ticks{0};
    std::atomic<std::uint64_t> m_steps{0};
    int m_framesBegun = 0;
    vek::cmn::LogChannel m_log{L"Zelmo"};
};
