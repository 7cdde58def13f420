#include "plov/libplov-common/tilemap.hpp"

#include "vek/core/assert.hpp"
#include "vek/core/multidim.hpp"

namespace plov::cmn {

void TileMap::resize(std::size_t width, std::size_t height)
{
    vek::core::multidimResize(m_map2d, {width, height});
}

void TileMap::setTile(std::size_t _x, std::size_t _y, const TileCell& cell)
{
    VEK_ASSERT(_x < m_map2d.size());
    VEK_ASSERT(_y < m_map2d[_x].size());
    m_map2d[_x][_y] = cell;
}

const TileCell& TileMap::tile(std::size_t _x, std::size_t _y) const
{
    VEK_ASSERT(_x < m_map2d.size());
    VEK_ASSERT(_y < m_map2d[_x].size());
    return m_map2d[_x][_y];
}

}  // namespace plov::cmn
