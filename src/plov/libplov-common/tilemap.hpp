#pragma once

#include "plov/libplov-common/tilecell.hpp"
#include "plov/libplov-common/tileset.hpp"

#include <cstddef>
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

    void setTileset(std::shared_ptr<Tileset> tileset) { m_drawTileset = std::move(tileset); }
    const std::shared_ptr<Tileset>& drawTileset() const { return m_drawTileset; }

    // The whole grid as one batch of quads; nothing without a tileset.
    void draw(vek::gui::DrawContext& context) const;

    std::size_t columns() const { return m_map2d.size(); }
    std::size_t rows() const { return m_map2d.empty() ? 0 : m_map2d[0].size(); }

protected:
    std::vector<std::vector<TileCell>> m_map2d;

private:
    std::shared_ptr<Tileset> m_drawTileset;
    // The quads of the last draw; kept so that drawing reuses their storage.
    mutable sf::VertexArray m_drawQuads;
};

}  // namespace plov::cmn
