/*
 * Replaces an empty clock or sleep, which would throw when called, with the system's, then ends
 * frames through the pacer or a fixed sleep.
 */
#include "vek/common/framepacing.hpp"

#include <SFML/System/Sleep.hpp>

namespace vek::cmn {

FramePacing::FramePacing(bool paced, Clock clock, FramePacer::Sleep sleep)
    : m_paced(paced), m_pacer(FramePacer::kDefaultRate, clock ? std::move(clock) : Clock(monotonicMicros),
                              sleep ? std::move(sleep) : FramePacer::Sleep(FramePacer::sleepMicros))
{}

void FramePacing::endFrame(int periods)
{
    if (!m_paced) {
        sf::sleep(sf::milliseconds(1));
        return;
    }
    // At 60 a second, 3 periods last about 50 ms; 0 or less does not wait.
    for (int i = 0; i < periods; ++i) {
        m_pacer.wait();
    }
}

}  // namespace vek::cmn
