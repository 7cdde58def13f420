#pragma once

#include <SFML/Config.hpp>

#include <string>
#include <vector>

namespace assetgen {

// Every sound is mono at this rate.
constexpr unsigned kSampleRate = 44100;

// One sound effect: its file name under zelmo/sounds/ and its samples.
struct SoundEffect
{
    std::string file;
    std::vector<sf::Int16> samples;
};

// The game's sound effects, synthesized: a button click, a shot of each tower kind (a zap, a
// crackle, a whoosh, a thump), a kill, a wave started, a life lost and the end of a game. Each
// fades in and out and peaks 3 dB below full scale, headroom for the encoder's ripple.
std::vector<SoundEffect> makeSounds();

// Writes one sound as Ogg Vorbis through SFML's encoder; the same samples give the same bytes.
bool saveSound(const SoundEffect& sound, const std::string& path);

}  // namespace assetgen
