/*
 * Plays short sounds on a fixed set of voices, choosing a voice by the clock and not by asking the
 * audio library. A sound's id is its index in m_buffers, m_sounds and every voice's bank, so add
 * extends all of them together. open has to succeed before add or play does anything.
 */
#include "vek/common/soundplayer.hpp"

#include <SFML/System/Err.hpp>

#include <sstream>

namespace vek::cmn {

SoundPlayer::SoundPlayer(Clock clock) : m_clock(std::move(clock)) {}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::open(std::string& reason)
{
    // A repeated call returns the first answer and leaves reason untouched.
    if (m_deviceHold) {
        return m_device;
    }
    // The audio library says nothing when the device opens, and on its error stream why it did
    // not: that text is the answer, and stays out of the log the stream may be routed to.
    std::ostringstream said;
    std::streambuf* const previous = sf::err().rdbuf(said.rdbuf());
    m_deviceHold.emplace();
    sf::err().rdbuf(previous);
    reason = said.str();
    // Success is judged by silence: one character on the error stream during construction means no
    // device.
    m_device = reason.empty();
    if (!m_device) {
        // The audio library's first line names the failure; the rest repeats its consequences.
        reason = reason.substr(0, reason.find('\n'));
    }
    return m_device;
}

int SoundPlayer::add(const void* data, std::size_t size, bool yields)
{
    if (!m_device) {
        return -1;
    }
    const sf::SoundBuffer& stored = m_buffers.emplace_back();
    if (!m_buffers.back().loadFromMemory(data, size)) {
        // Removing the failed buffer keeps buffer positions equal to sound ids.
        m_buffers.pop_back();
        return -1;
    }
    Sound sound;
    sound.yields = yields;
    sound.durationMicros = stored.getDuration().asMicroseconds();
    m_sounds.push_back(sound);
    for (Voice& voice : m_voices) {
        voice.bank.emplace_back(stored);
    }
    return static_cast<int>(m_sounds.size()) - 1;
}

int SoundPlayer::chooseVoice(std::int64_t now) const
{
    // A voice is free if it was never used, was muted, or its sound's duration has run out.
    for (int v = 0; v < kVoices; ++v) {
        if (m_voices[v].sound < 0 || m_voices[v].endsAt <= now) {
            return v;
        }
    }
    int oldest = -1;
    for (int v = 0; v < kVoices; ++v) {
        const Voice& voice = m_voices[v];
        // No voice is free at this point, so each voice.sound is a valid index. The earliest start
        // among yielding sounds wins.
        if (m_sounds[voice.sound].yields && (oldest < 0 || voice.startedAt < m_voices[oldest].startedAt)) {
            oldest = v;
        }
    }
    return oldest;
}

int SoundPlayer::play(int id)
{
    if (!m_device || m_muted || id < 0 || id >= static_cast<int>(m_sounds.size())) {
        return -1;
    }
    const std::int64_t now = m_clock();
    Sound& sound = m_sounds[id];
    // A start 49999 microseconds after the last is refused, one at 50000 goes ahead. The started
    // flag lets the first play through even when the clock is near zero.
    if (sound.started && now - sound.lastStart < kRepeatMicros) {
        return -1;
    }
    const int v = chooseVoice(now);
    if (v < 0) {
        return -1;
    }
    Voice& voice = m_voices[v];
    // Each sound in the bank is a separate sf::Sound, so the old one would play on beside the new
    // one unless stopped.
    stop(voice);
    voice.bank[id].play();
    voice.sound = id;
    voice.startedAt = now;
    voice.endsAt = now + sound.durationMicros;
    sound.started = true;
    sound.lastStart = now;
    return v;
}

void SoundPlayer::stop(Voice& voice)
{
    if (voice.sound >= 0) {
        voice.bank[voice.sound].stop();
    }
}

void SoundPlayer::setMuted(bool muted)
{
    if (muted && !m_muted) {
        for (Voice& voice : m_voices) {
            stop(voice);
            // Marks the voice free for the first play after unmuting. lastStart is kept, so the
            // repeat limit still counts from before the mute.
            voice.sound = -1;
        }
    }
    m_muted = muted;
}

int SoundPlayer::playing(int voice) const
{
    if (voice < 0 || voice >= kVoices) {
        return -1;
    }
    const Voice& v = m_voices[voice];
    // Asks the library for the real state, which may differ from the endsAt estimate used to pick
    // voices.
    if (v.sound < 0 || v.bank[v.sound].getStatus() != sf::SoundSource::Playing) {
        return -1;
    }
    return v.sound;
}

}  // namespace vek::cmn
