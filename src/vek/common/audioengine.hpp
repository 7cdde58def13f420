#pragma once

#include "vek/common/musichandle.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/core/checkedptr.hpp"
#include "vek/core/noncopyable.hpp"
#include "vek/core/weaksingleton.hpp"

#include <SFML/Audio/Music.hpp>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vek::cmn {

// Plays encoded audio files by name (a weak singleton), up to eight at a time, each streamed
// from the bytes the resource manager holds.
class AudioEngine : public core::NonCopyable
{
public:
    static constexpr int kSlots = 8;

    AudioEngine();
    ~AudioEngine();

    // Starts the file in the first free slot; the null handle when all slots are busy. Throws
    // ResException when the resource manager cannot load the file.
    MusicHandle playMusic(const std::string& name);

    // Whether the handle's playback still owns its slot and is playing.
    bool isPlaying(const MusicHandle& handle);

    // Muted, the engine starts nothing (playMusic gives the null handle at once) and muting
    // stops what plays, unless letPlayingFinish: then what plays (the click of the button that
    // muted) ends by itself. A game without an audio device stays muted, so no stream ever
    // tries the device again.
    void setMuted(bool muted, bool letPlayingFinish = false);
    bool isMuted();
    // How many files play now.
    int playingCount();

private:
    // A slot's stream is made at its first use: every stream opens the audio device, which
    // a game whose buttons play nothing never needs.
    struct Slot
    {
        std::optional<sf::Music> music;
        std::shared_ptr<std::atomic<bool>> alive;  // null until the slot is first used
        core::CheckedPtr<SfMusicBuffer> buffer;    // the bytes the music streams from
    };

    // m_mutex guards the slots' selection and start, and m_muted.
    std::mutex m_mutex;
    std::array<Slot, kSlots> m_slots;
    bool m_muted = false;
    core::WeakSingleton<ResManager>::Ptr m_resources;
};

}  // namespace vek::cmn
