#pragma once

#include "vek/core/checkedptr.hpp"

#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <cstdint>
#include <string>

namespace plov::cmn {

// One texture cut into equal tiles.
class Tileset
{
public:
    void setTileSize(std::uint32_t tileWidth, std::uint32_t tileHeight);
    void setTexture(vek::core::CheckedPtr<sf::Texture> texture) { m_texture = std::move(texture); }

    const vek::core::CheckedPtr<sf::Texture>& texture() const { return m_texture; }
    std::uint32_t tileWidth() const { return m_tileWidth; }
    std::uint32_t tileHeight() const { return m_tileHeight; }

    // Appends the four white vertices of tile (tileX, tileY) drawn with its top-left corner at (x, y).
    void appendQuad(sf::VertexArray& quads, float x, float y, int tileX, int tileY) const;

private:
    vek::core::CheckedPtr<sf::Texture> m_texture;
    std::uint32_t m_tileWidth = 0;
    std::uint32_t m_tileHeight = 0;
};

}  // namespace plov::cmn
