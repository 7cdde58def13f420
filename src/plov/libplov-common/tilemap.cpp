#include "plov/libplov-common/tilemap.hpp"

#include "vek/core/assert.hpp"
#include "vek/core/multidim.hpp"
#include "vek/gui/drawcontext.hpp"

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

void TileMap::draw(vek::gui::DrawContext& context) const
{
    if (!m_drawTileset) {
        return;
    }
    const auto w = static_cast<float>(m_drawTileset->tileWidth());
    const auto h = static_cast<float>(m_drawTileset->tileHeight());
    // Rebuilt every frame into the same array, which keeps its storage between frames.
    sf::VertexArray& quads = m_drawQuads;
    quads.clear();
    quads.setPrimitiveType(sf::Quads);
    for (std::size_t x = 0; x < m_map2d.size(); ++x) {
        for (std::size_t y = 0; y < m_map2d[x].size(); ++y) {
            const TileCell& cell = m_map2d[x][y];
            m_drawTileset->appendGridQuad(quads, static_cast<float>(x) * w, static_cast<float>(y) * h,
                                          cell.tileX, cell.tileY);
        }
    }
    context.draw(quads, m_drawTileset->renderStates());
}

}  // namespace plov::cmn
