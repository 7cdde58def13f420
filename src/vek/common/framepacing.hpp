#pragma once

#include "vek/common/clock.hpp"
#include "vek/common/framepacer.hpp"

namespace vek::cmn {

// How a frame loop without a cap of its own ends each frame: paced, it waits for the frame's
// turn at the display's rate (a pacer's period, or several for a screen that shows little);
// unpaced, every frame sleeps 1 ms, so that a benchmark times what a frame costs rather than
// how long it waits. Main thread only.
class FramePacing
{
public:
    // Empty clock or sleep: the system's.
    FramePacing(bool paced, Clock clock, FramePacer::Sleep sleep);

    // Paces to the rate the query tells (the display's refresh rate; 0 when unknown), asked
    // only when paced.
    template <typename RateQuery>
    void matchDisplay(RateQuery query)
    {
        if (m_paced) {
            m_pacer.setRate(query());
        }
    }
    // Frames a second the loop is paced to; 0 unpaced.
    int rate() const { return m_paced ? m_pacer.rate() : 0; }
    // Called once a frame before it is presented; periods: how many of the pacer's periods the
    // frame stands for.
    void endFrame(int periods = 1);

private:
    bool m_paced;
    FramePacer m_pacer;
};

}  // namespace vek::cmn
