#include "vek/common/audioengine.hpp"

namespace vek::cmn {

AudioEngine::AudioEngine() : m_resources(core::acquire) {}

AudioEngine::~AudioEngine()
{
    // The streams read their buffers on the audio threads: stop them before any buffer goes.
    for (Slot& slot : m_slots) {
        if (slot.music) {
            slot.music->stop();
        }
    }
}

MusicHandle AudioEngine::playMusic(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_muted) {
        return MusicHandle{};
    }
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = m_slots[i];
        if (slot.music && slot.music->getStatus() != sf::SoundSource::Stopped) {
            continue;
        }
        if (slot.alive) {
            slot.alive->store(false);
        }
        slot.alive = std::make_shared<std::atomic<bool>>(true);

        // The slot keeps its old buffer until the stream has let go of it; an empty reference
        // throws here and leaves the slot stopped, so it stays free.
        core::CheckedPtr<SfMusicBuffer> buffer = m_resources->get<SfMusicBuffer>(name);
        const std::vector<char>& bytes = *buffer->m_bytes;
        if (!slot.music) {
            slot.music.emplace();
        }
        const bool opened = slot.music->openFromMemory(bytes.data(), bytes.size());
        slot.buffer = buffer;
        // Bytes that do not decode start nothing, and the slot stays free.
        if (opened) {
            slot.music->play();
        }
        return MusicHandle{this, i, slot.alive};
    }
    return MusicHandle{};
}

bool AudioEngine::isPlaying(const MusicHandle& handle)
{
    if (handle.engine != this || handle.slot < 0 || handle.slot >= kSlots || !handle.alive) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const Slot& slot = m_slots[handle.slot];
    return handle.alive->load() && slot.music && slot.music->getStatus() == sf::SoundSource::Playing;
}

void AudioEngine::setMuted(bool muted, bool letPlayingFinish)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (muted && !m_muted && !letPlayingFinish) {
        for (Slot& slot : m_slots) {
            if (slot.music) {
                slot.music->stop();
            }
        }
    }
    m_muted = muted;
}

bool AudioEngine::isMuted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_muted;
}

int AudioEngine::playingCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int playing = 0;
    for (const Slot& slot : m_slots) {
        if (slot.music && slot.music->getStatus() == sf::SoundSource::Playing) {
            ++playing;
        }
    }
    return playing;
}

}  // namespace vek::cmn
