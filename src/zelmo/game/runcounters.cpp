#include "zelmo/game/runcounters.hpp"

void RunCounters::countTick(int steps)
{
    m_steps.fetch_add(static_cast<std::uint64_t>(steps));
    m_ticks.fetch_add(1);
}

void RunCounters::countFrame()
{
    // The second frame begins once the first has been presented: the mark that start-up is over.
    if (++m_framesBegun == 2) {
        m_log.logger().log(L"First frame presented.");
    }
}
