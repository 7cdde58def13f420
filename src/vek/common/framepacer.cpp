#include "vek/common/framepacer.hpp"

#include <SFML/System/Sleep.hpp>

#include <utility>

namespace vek::cmn {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1000000;

}  // namespace

FramePacer::FramePacer(int framesPerSecond, Clock clock, Sleep sleep)
    : m_clock(std::move(clock)), m_sleep(std::move(sleep))
{
    setRate(framesPerSecond);
}

void FramePacer::setRate(int framesPerSecond)
{
    m_rate = framesPerSecond > 0 ? framesPerSecond : kDefaultRate;
    m_period = kMicrosPerSecond / m_rate;
}

void FramePacer::wait()
{
    const std::int64_t now = m_clock();
    if (!m_started || now - m_due > m_period) {
        // The first frame, or one so late that catching up would rush the next ones.
        m_started = true;
        m_due = now + m_period;
        return;
    }
    if (m_due > now) {
        m_sleep(m_due - now);
    }
    m_due += m_period;
}

void FramePacer::sleepMicros(std::int64_t micros)
{
    // SFML's sleep asks Windows for its finest timer while it sleeps.
    sf::sleep(sf::microseconds(micros));
}

}  // namespace vek::cmn
