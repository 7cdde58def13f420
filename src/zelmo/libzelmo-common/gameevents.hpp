#pragma once

#include <array>
#include <cstdint>

namespace zelmo::cmn {

// What a player may hear of: the things the rules note as they happen.
enum class GameEvent : std::uint8_t
{
    LaserShot,
    ChainShot,
    SlowShot,
    SplashShot,
    Kill,
    WaveStarted,
    LifeLost,
    GameOver,
};
constexpr int kGameEventCount = 8;

// How often each event happened since the events were last cleared: plain counts, so that
// noting an event never allocates and a long game never grows them.
class GameEvents
{
public:
    void add(GameEvent event)
    {
        std::uint32_t& n = m_counts[static_cast<std::size_t>(event)];
        if (n != UINT32_MAX) {
            ++n;
        }
    }
    std::uint32_t count(GameEvent event) const { return m_counts[static_cast<std::size_t>(event)]; }
    void clear() { m_counts.fill(0); }

private:
    std::array<std::uint32_t, kGameEventCount> m_counts{};
};

}  // namespace zelmo::cmn
