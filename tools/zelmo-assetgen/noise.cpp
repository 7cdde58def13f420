/*
 * Turns lattice points into repeatable pseudo-random numbers and blends them into smooth noise,
 * with no stored state.
 */
#include "noise.hpp"

#include <cmath>

namespace assetgen {

// Folds in x and y one after the other, then shifts and multiplies so high bits reach the low
// ones. Unsigned arithmetic lets the products wrap without undefined behaviour.
std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216
// and never rounds up to 1.
float hashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    return static_cast<float>(hash(x, y, seed) >> 8) * (1.f / 16777216.f);
}

float tiledNoise(float x, float y, int cell, int period, std::uint32_t seed)
{
    // Lattice cells per period; `cell` must not exceed `period`, or the modulo below divides by
    // zero.
    const int n = period / cell;
    const float fx = x / static_cast<float>(cell);
    const float fy = y / static_cast<float>(cell);
    const float ix = std::floor(fx);
    const float iy = std::floor(fy);
    auto wrap = [n](float i) {
        // The second modulo brings negative indices into 0..n-1. With period 48 and cell 8, x = 47
        // lies between columns 5 and 0.
        return ((static_cast<int>(i) % n) + n) % n;
    };
    const int x0 = wrap(ix), x1 = wrap(ix + 1.f);
    const int y0 = wrap(iy), y1 = wrap(iy + 1.f);
    auto smooth = [](float t) {
        return t * t * (3.f - 2.f * t);
    };
    const float tx = smooth(fx - ix);
    const float ty = smooth(fy - iy);
    const float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
    const float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace assetgen
