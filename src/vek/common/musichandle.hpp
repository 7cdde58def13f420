#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace vek::cmn {

class AudioEngine;

// One playback started by AudioEngine::playMusic. `alive` stays true while this playback owns
// its slot and turns false once the slot is given to another playback. The null handle (no
// engine, slot -1, no flag) means nothing was started.
struct MusicHandle
{
    AudioEngine* engine = nullptr;
    std::int32_t slot = -1;
    std::shared_ptr<std::atomic<bool>> alive;
};

}  // namespace vek::cmn
