/*
 * Keeps a grid of tile cells and draws the part in view from cached vertex arrays. Each draw turns
 * the visible area into a range of columns and rows, and compares that range, the tile size and
 * the tileset's opacity version with those of the last build. Only a difference, or an edit that
 * cleared the valid flag, has the quads built again; then up to two batches go to the context.
 */
#include "plov/libplov-common/tilemap.hpp"

#include "vek/core/assert.hpp"
#include "vek/core/multidim.hpp"
#include "vek/gui/drawcontext.hpp"

#include <algorithm>
#include <cmath>

namespace plov::cmn {

namespace {

// Far beyond any grid, yet exact as a float and within std::size_t.
constexpr float kMaxTileIndex = 16777216.0f;

}  // namespace

bool TileMap::QuadsKey::operator==(const QuadsKey& other) const
{
    return x0 == other.x0 && x1 == other.x1 && y0 == other.y0 && y1 == other.y1 &&
           tileWidth == other.tileWidth && tileHeight == other.tileHeight &&
           opacityVersion == other.opacityVersion;
}

void TileMap::resize(std::size_t width, std::size_t height)
{
    // Cells inside both the old and the new size keep their pictures; added ones start as tile (0,
    // 0).
    vek::core::multidimResize(m_map2d, {width, height});
    m_drawnValid = false;
}

void TileMap::setTileset(std::shared_ptr<Tileset> tileset)
{
    m_drawTileset = std::move(tileset);
    // The key holds no tileset identity, so another tileset with equal tile size and opacity
    // version would otherwise keep showing the old quads.
    m_drawnValid = false;
}

void TileMap::setTile(std::size_t _x, std::size_t _y, const TileCell& cell)
{
    VEK_ASSERT(_x < m_map2d.size());
    VEK_ASSERT(_y < m_map2d[_x].size());
    m_map2d[_x][_y] = cell;
    // Cell contents are not part of the key either; without this the edit would stay invisible
    // until the view moved to other tiles.
    m_drawnValid = false;
}

const TileCell& TileMap::tile(std::size_t _x, std::size_t _y) const
{
    VEK_ASSERT(_x < m_map2d.size());
    VEK_ASSERT(_y < m_map2d[_x].size());
    return m_map2d[_x][_y];
}

void TileMap::draw(vek::gui::DrawContext& context) const
{
    if (!m_drawTileset || m_drawTileset->tileWidth() == 0 || m_drawTileset->tileHeight() == 0) {
        return;
    }
    const std::uint32_t tileWidth = m_drawTileset->tileWidth();
    const std::uint32_t tileHeight = m_drawTileset->tileHeight();
    const auto w = static_cast<float>(tileWidth);
    const auto h = static_cast<float>(tileHeight);
    // Only the tiles that reach into what the target shows, with one more all round so that no
    // rounding at the edge leaves a gap: a large map costs what the screen holds, not its size.
    const sf::FloatRect seen = context.visibleArea();
    // Clamping comes before the cast because converting a negative or too large float to
    // std::size_t is undefined. With 32-pixel tiles and a left edge at 100, floor(3.125) - 1 gives
    // column 2.
    const auto first = [](float from, float size) {
        return static_cast<std::size_t>(std::clamp(std::floor(from / size) - 1, 0.0f, kMaxTileIndex));
    };
    // The end is exclusive and capped at the grid: a right edge at 740 gives ceil(23.125) + 1 =
    // 25, so column 24 is the last, or 19 on a map of 20 columns. A view wholly past the map gets
    // a start beyond its end, and the loops add nothing.
    const auto last = [](float to, float size, std::size_t count) {
        return std::min(count,
                        static_cast<std::size_t>(std::clamp(std::ceil(to / size) + 1, 0.0f, kMaxTileIndex)));
    };
    QuadsKey key;
    key.x0 = first(seen.left, w);
    key.x1 = last(seen.left + seen.width, w, m_map2d.size());
    key.y0 = first(seen.top, h);
    key.y1 = last(seen.top + seen.height, h, rows());
    key.tileWidth = tileWidth;
    key.tileHeight = tileHeight;
    key.opacityVersion = m_drawTileset->opacityVersion();
    if (!m_drawnValid || !(key == m_drawnKey)) {
        // Built into the same arrays, which keep their storage.
        m_drawQuads.clear();
        // A new vertex array holds points and clear() leaves the type alone, so the first build
        // depends on this.
        m_drawQuads.setPrimitiveType(sf::Quads);
        m_drawOpaqueQuads.clear();
        m_drawOpaqueQuads.setPrimitiveType(sf::Quads);
        for (std::size_t x = key.x0; x < key.x1; ++x) {
            const std::vector<TileCell>& column = m_map2d[x];
            for (std::size_t y = key.y0; y < std::min(key.y1, column.size()); ++y) {
                const TileCell& cell = column[y];
                sf::VertexArray& quads =
                    m_drawTileset->isOpaque(cell.tileX, cell.tileY) ? m_drawOpaqueQuads : m_drawQuads;
                m_drawTileset->appendGridQuad(quads, static_cast<float>(x) * w, static_cast<float>(y) * h,
                                              cell.tileX, cell.tileY);
            }
        }
        m_drawnKey = key;
        m_drawnValid = true;
    }
    if (m_drawOpaqueQuads.getVertexCount() > 0) {
        context.draw(m_drawOpaqueQuads, m_drawTileset->opaqueRenderStates());
    }
    if (m_drawQuads.getVertexCount() > 0) {
        context.draw(m_drawQuads, m_drawTileset->renderStates());
    }
}

}  // namespace plov::cmn
