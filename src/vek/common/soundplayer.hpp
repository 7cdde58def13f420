#pragma once

#include "vek/common/clock.hpp"
#include "vek/core/noncopyable.hpp"

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vek::cmn {

// Plays short sounds decoded once into memory, from a fixed pool of voices. The same sound
// starts at most once per kRepeatMicros; when every voice is busy, the voice that has played a
// yielding sound longest gives way, and a sound finds no voice when none plays a yielding one.
// Muted, or without an audio device, it plays nothing.
//
// Every voice holds one sf::Sound per sound, bound to its buffer once when the sound is added:
// starting a sound then touches no memory of ours, where binding a buffer at each start would
// allocate. Main thread only; the audio library plays on threads of its own.
class SoundPlayer : public core::NonCopyable
{
public:
    static constexpr int kVoices = 12;
    static constexpr std::int64_t kRepeatMicros = 50000;

    // clock: microseconds, monotonic.
    explicit SoundPlayer(Clock clock = monotonicMicros);
    ~SoundPlayer();

    // Opens the audio device (the audio library's first object opens it). Without one it answers
    // false with the audio library's reason, and makes no audio call again: every call would
    // only repeat the failure.
    bool open(std::string& reason);
    bool hasDevice() const { return m_device; }

    // Decodes an encoded sound (Ogg Vorbis, WAV, FLAC); its id, or -1 when the bytes do not
    // decode or there is no device.
    int add(const void* data, std::size_t size, bool yields);

    // Starts the sound; the voice it plays on, or -1 when it did not start (muted, no device,
    // no such sound, started too recently, or no voice free or yielding).
    int play(int id);

    // Muting stops every voice.
    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }

    // The sound the voice is playing now, as the audio library sees it; -1 when it is silent.
    int playing(int voice) const;

private:
    struct Sound
    {
        bool yields = false;
        std::int64_t durationMicros = 0;
        bool started = false;
        std::int64_t lastStart = 0;
    };
    struct Voice
    {
        std::deque<sf::Sound> bank;  // one per sound, in id order
        int sound = -1;              // the sound last started, -1 before any
        std::int64_t startedAt = 0;
        std::int64_t endsAt = 0;
    };

    int chooseVoice(std::int64_t now) const;
    void stop(Voice& voice);

    const Clock m_clock;
    bool m_device = false;
    bool m_muted = false;
    // Keeps the audio library's device open from open() on, whatever else comes and goes.
    std::optional<sf::SoundBuffer> m_deviceHold;
    // The buffers outlive the voices that play them: declared first, destroyed last. A deque
    // keeps each buffer where it is as sounds are added.
    std::deque<sf::SoundBuffer> m_buffers;
    std::vector<Sound> m_sounds;
    std::array<Voice, kVoices> m_voices;
};

}  // namespace vek::cmn
