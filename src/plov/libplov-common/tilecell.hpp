#pragma once

#include <cstdint>

namespace plov::cmn {

// The picture one map cell shows: its column and row in the tileset, counted in tiles.
struct TileCell
{
    std::uint16_t tileX = 0;
    std::uint16_t tileY = 0;
};

static_assert(sizeof(TileCell) == 4, "a cell is two 16-bit tile coordinates");

}  // namespace plov::cmn
