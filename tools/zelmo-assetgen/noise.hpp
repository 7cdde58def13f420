#pragma once

#include <cstdint>

namespace assetgen {

// A well-mixed 32-bit hash of a lattice point; the same inputs give the same value everywhere.
std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed);

// hash() scaled to [0, 1).
float hashUnit(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Smooth value noise in [0, 1] on a lattice of `cell` pixels that repeats every `period` pixels
// (period a multiple of cell), so tiles of that size join without seams.
float tiledNoise(float x, float y, int cell, int period, std::uint32_t seed);

}  // namespace assetgen
