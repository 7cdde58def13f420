#pragma once

#include "plov/libplov-common/tilecell.hpp"
#include "plov/libplov-common/tileset.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vek::gui {
class DrawContext;
}

namespace plov::cmn {

// A grid of cells, stored column-major (m_map2d[x][y]), and the tileset they are drawn with.
class TileMap
{
public:
    virtual ~TileMap() = default;

    void resize(std::size_t width, std::size_t height);
    void setTile(std::size_t _x, std::size_t _y, const TileCell& cell);
    const TileCell& tile(std::size_t _x, std::size_t _y) const;

    void setTileset(std::shared_ptr<Tileset> tileset);
    const std::shared_ptr<Tileset>& drawTileset() const { return m_drawTileset; }

    // The tiles the target shows as a batch of quads, the tileset's opaque tiles in a batch
    // drawn without blending (no pixel changes: the cells never overlap); nothing without a
    // tileset.
    void draw(vek::gui::DrawContext& context) const;

    std::size_t columns() const { return m_map2d.size(); }
    std::size_t rows() const { return m_map2d.empty() ? 0 : m_map2d[0].size(); }

private:
    // Which tiles the kept quads hold, at what tile size, and sorted by which reading of the
    // tiles' opacity.
    struct QuadsKey
    {
        std::size_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        std::uint32_t tileWidth = 0, tileHeight = 0;
        std::uint64_t opacityVersion = 0;

        bool operator==(const QuadsKey& other) const;
    };

    std::vector<std::vector<TileCell>> m_map2d;
    std::shared_ptr<Tileset> m_drawTileset;
    // The quads of the last draw, built again only when the tiles in view, their cells or the
    // tileset changed: a map standing still under a still view costs its draw calls alone.
    mutable sf::VertexArray m_drawQuads;
    mutable sf::VertexArray m_drawOpaqueQuads;
    mutable QuadsKey m_drawnKey;
    mutable bool m_drawnValid = false;
};

}  // namespace plov::cmn
