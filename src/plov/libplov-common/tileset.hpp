#pragma once

#include "vek/core/checkedptr.hpp"

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <cstdint>
#include <string>

namespace vek::gui {
class DrawContext;
}

namespace plov::cmn {

// One texture cut into equal tiles.
class Tileset
{
public:
    void setTileSize(std::uint32_t tileWidth, std::uint32_t tileHeight);
    // Stores the tile size and takes the texture at path from the resource manager, with every
    // texture option off. False, leaving no texture, when none was obtained; a resource manager
    // is asked only while the program holds one.
    bool load(const std::string& path, std::uint32_t tileWidth, std::uint32_t tileHeight);
    void setTexture(vek::core::CheckedPtr<sf::Texture> texture) { m_texture = std::move(texture); }

    const vek::core::CheckedPtr<sf::Texture>& texture() const { return m_texture; }
    std::uint32_t tileWidth() const { return m_tileWidth; }
    std::uint32_t tileHeight() const { return m_tileHeight; }

    // Appends the four white vertices of tile (tileX, tileY) drawn with its top-left corner at (x, y).
    void appendQuad(sf::VertexArray& quads, float x, float y, int tileX, int tileY) const;
    // The same four vertices, written into an array.
    void quad(sf::Vertex (&vertices)[4], float x, float y, int tileX, int tileY) const;
    // Draws one tile with its top-left corner at (x, y); without a texture the quad stays white.
    void drawTile(vek::gui::DrawContext& context, float x, float y, int tileX, int tileY) const;
    // Alpha blending with this tileset's texture (none when it has no picture).
    sf::RenderStates renderStates() const;

private:
    vek::core::CheckedPtr<sf::Texture> m_texture;
    std::uint32_t m_tileWidth = 0;
    std::uint32_t m_tileHeight = 0;
};

}  // namespace plov::cmn
