#pragma once

#include "vek/common/audioengine.hpp"
#include "vek/common/clock.hpp"
#include "vek/common/soundplayer.hpp"
#include "vek/core/noncopyable.hpp"
#include "vek/core/weaksingleton.hpp"
#include "zelmo/libzelmo-common/gameevents.hpp"

#include <array>
#include <cstdint>
#include <string>

// Which of the game's events sound, and how: the sounds are decoded once at start-up and
// played after each step from what the step noted, never under the game lock. The buttons'
// click goes through the audio engine, which is muted with the rest. The game's sounds are
// silent while muted or paused, the clicks while muted; both for good without an audio device.
// Main thread only.
class GameSounds : public vek::core::NonCopyable
{
public:
    struct Sound
    {
        zelmo::cmn::GameEvent event;
        const char* file;
        // Shots come by the dozen: when every voice is busy, an old one gives way.
        bool yields;
    };
    // One row per event, in the order a frame starts them.
    static constexpr std::array<Sound, zelmo::cmn::kGameEventCount> kSounds{{
        {zelmo::cmn::GameEvent::GameOver, "zelmo/sounds/gameover.ogg", false},
        {zelmo::cmn::GameEvent::LifeLost, "zelmo/sounds/life.ogg", false},
        {zelmo::cmn::GameEvent::WaveStarted, "zelmo/sounds/wave.ogg", false},
        {zelmo::cmn::GameEvent::Kill, "zelmo/sounds/kill.ogg", false},
        {zelmo::cmn::GameEvent::LaserShot, "zelmo/sounds/laser.ogg", true},
        {zelmo::cmn::GameEvent::ChainShot, "zelmo/sounds/chain.ogg", true},
        {zelmo::cmn::GameEvent::SlowShot, "zelmo/sounds/slow.ogg", true},
        {zelmo::cmn::GameEvent::SplashShot, "zelmo/sounds/splash.ogg", true},
    }};
    static constexpr const char* kClickSound = "zelmo/sounds/click.ogg";

    // clock: microseconds, monotonic (the voices' rate limit).
    explicit GameSounds(vek::cmn::Clock clock = vek::cmn::monotonicMicros);

    // Opens the audio device and decodes the sounds from the resource manager. Logs one line
    // when there is no device, and one for each sound that cannot be had.
    void load();
    bool hasDevice() const { return m_player.hasDevice(); }
    // The click sound for the screen's buttons; empty (no click) without a device.
    const std::string& clickSound() const { return m_clickSound; }

    // Starts the sound of every event that happened, each at most once; the number started.
    int play(const zelmo::cmn::GameEvents& events);
    // Sounds started so far.
    std::uint64_t startedCount() const { return m_started; }

    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }
    void setPaused(bool paused);

    const vek::cmn::SoundPlayer& player() const { return m_player; }
    // The player's id of an event's sound; -1 when it could not be loaded.
    int soundId(zelmo::cmn::GameEvent event) const { return m_ids[static_cast<std::size_t>(event)]; }

private:
    void applySilence();

    vek::cmn::SoundPlayer m_player;
    std::array<int, zelmo::cmn::kGameEventCount> m_ids;
    vek::core::WeakSingleton<vek::cmn::AudioEngine>::Ptr m_audio;
    std::string m_clickSound;
    bool m_muted = false;
    bool m_paused = false;
    std::uint64_t m_started = 0;
};
