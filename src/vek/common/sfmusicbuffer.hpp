#pragma once

#include <vector>

namespace vek::cmn {

// A whole encoded music file, streamed from memory by the audio engine. The bytes belong to the
// resource manager's storage and live as long as any reference to this buffer.
struct SfMusicBuffer
{
    const std::vector<char>* m_bytes = nullptr;
};

}  // namespace vek::cmn
