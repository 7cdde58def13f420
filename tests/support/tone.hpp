#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace zelmo::test {

// A quiet mono 16-bit WAV file of the given length (a sawtooth at 200 Hz), as bytes.
inline std::string toneWav(double seconds, unsigned rate = 8000)
{
    const auto count = static_cast<std::uint32_t>(seconds * rate);
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    bytes += "RIFF";
    put(36 + 2 * count, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(2 * count, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        put(static_cast<std::uint32_t>((i % 40) * 50), 2);
    }
    return bytes;
}

inline void writeTone(const std::string& path, double seconds)
{
    std::ofstream(path, std::ios::binary) << toneWav(seconds);
}

}  // namespace zelmo::test
