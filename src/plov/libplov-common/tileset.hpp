#pragma once

#include "vek/core/checkedptr.hpp"

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace vek::gui {
class DrawContext;
}

namespace plov::cmn {

// One texture cut into equal tiles. Which tiles are wholly opaque (every texel's alpha 255) is
// read back from the texture when first asked after the texture or the tile size was set, on the
// thread that draws; a texture whose pixels change afterwards is set again.
class Tileset
{
public:
    void setTileSize(std::uint32_t tileWidth, std::uint32_t tileHeight);
    // Stores the tile size and takes the texture at path from the resource manager, with every
    // texture option off. False, leaving no texture, when none was obtained; a resource manager
    // is asked only while the program holds one.
    bool load(const std::string& path, std::uint32_t tileWidth, std::uint32_t tileHeight);
    void setTexture(vek::core::CheckedPtr<sf::Texture> texture);

    const vek::core::CheckedPtr<sf::Texture>& texture() const { return m_texture; }
    std::uint32_t tileWidth() const { return m_tileWidth; }
    std::uint32_t tileHeight() const { return m_tileHeight; }

    // Appends the four white vertices of tile (tileX, tileY) as a cell of a grid with its top-left
    // corner at (x, y). Its texture coordinates run from the centre of the tile's first texel to
    // the centre of its last: a grid stretched by a fraction puts pixel centres on the shared
    // edges, where the full tile edge would round into the neighbouring tile of the sheet (often
    // transparent, a seam of background). At whole-pixel corners and scale 1 every pixel centre
    // still lands in the same texel, so the picture is the same.
    void appendGridQuad(sf::VertexArray& quads, float x, float y, int tileX, int tileY) const;
    // The four white vertices of tile (tileX, tileY) with its top-left corner at (x, y), texture
    // coordinates on the tile's full edges (a sprite at any position).
    void quad(sf::Vertex (&vertices)[4], float x, float y, int tileX, int tileY) const;
    // Draws one tile with its top-left corner at (x, y); without a texture the quad stays white.
    void drawTile(vek::gui::DrawContext& context, float x, float y, int tileX, int tileY) const;
    // Alpha blending with this tileset's texture (none when it has no picture).
    sf::RenderStates renderStates() const;
    // No blending, with this tileset's texture: for quads of opaque tiles, which cover what lies
    // under them either way. Blending costs a software renderer a read of every pixel it writes.
    sf::RenderStates opaqueRenderStates() const;
    // True when tile (tileX, tileY) lies within the texture and every texel of it is opaque.
    bool isOpaque(int tileX, int tileY) const;
    // Changes whenever the texture or the tile size is set, which the tiles' opacity is read from.
    std::uint64_t opacityVersion() const { return m_opacityVersion; }

private:
    void quad(sf::Vertex (&vertices)[4], float x, float y, int tileX, int tileY, float texelInset) const;
    // Marks what was read of the tiles' opacity as out of date; the next question reads it again.
    void forgetOpacity();
    // Reads the texture back and notes which whole tiles of it are opaque.
    void readOpacity() const;

    vek::core::CheckedPtr<sf::Texture> m_texture;
    std::uint32_t m_tileWidth = 0;
    std::uint32_t m_tileHeight = 0;
    // Row by row, one flag per whole tile of the texture (m_columns to a row), once read.
    mutable std::vector<bool> m_opaque;
    mutable std::size_t m_columns = 0;
    mutable bool m_opacityRead = false;
    std::uint64_t m_opacityVersion = 0;
};

}  // namespace plov::cmn
