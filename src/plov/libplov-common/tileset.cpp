/*
 * Maps tile coordinates onto a texture sheet: it builds the textured quads for tiles, supplies the
 * render states to draw them with and answers which tiles are opaque. The quad-building methods
 * share one routine and differ in how far it insets the texture coordinates. The opacity flags are
 * a lazily filled cache: setting the texture or the tile size invalidates it and raises the
 * version, and the next isOpaque call refills it from a pixel readback.
 */
#include "plov/libplov-common/tileset.hpp"

#include "vek/common/resmanager.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/drawcontext.hpp"

#include <SFML/Graphics/Image.hpp>

namespace plov::cmn {

namespace {

// True when every pixel of the area has alpha 255.
bool isOpaqueArea(const sf::Image& image, unsigned left, unsigned top, unsigned width, unsigned height)
{
    constexpr sf::Uint8 kOpaque = 255;
    for (unsigned y = top; y < top + height; ++y) {
        for (unsigned x = left; x < left + width; ++x) {
            // getPixel does no range check, so the area has to lie inside the image; readOpacity
            // passes whole tiles within its bounds.
            if (image.getPixel(x, y).a != kOpaque) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void Tileset::setTileSize(std::uint32_t tileWidth, std::uint32_t tileHeight)
{
    m_tileWidth = tileWidth;
    m_tileHeight = tileHeight;
    forgetOpacity();
}

void Tileset::setTexture(vek::core::CheckedPtr<sf::Texture> texture)
{
    m_texture = std::move(texture);
    forgetOpacity();
}

void Tileset::forgetOpacity()
{
    // Raised even when the same value is set again, so a holder of derived data can compare
    // versions but may rebuild once too often.
    ++m_opacityVersion;
    m_opacityRead = false;
}

void Tileset::readOpacity() const
{
    // Set before the early return, so a tileset without a texture or tile size also counts as read
    // and isOpaque does not come back here on every call.
    m_opacityRead = true;
    m_opaque.clear();
    m_columns = 0;
    if (!m_texture || m_tileWidth == 0 || m_tileHeight == 0) {
        return;
    }
    const sf::Image image = m_texture->copyToImage();
    // Integer division drops a partial tile at the right or bottom edge: a 70 by 48 texture with
    // 16 by 16 tiles gives 4 columns, 3 rows and 12 flags.
    m_columns = image.getSize().x / m_tileWidth;
    const std::size_t rows = image.getSize().y / m_tileHeight;
    m_opaque.reserve(m_columns * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < m_columns; ++column) {
            m_opaque.push_back(isOpaqueArea(image, static_cast<unsigned>(column * m_tileWidth),
                                            static_cast<unsigned>(row * m_tileHeight), m_tileWidth,
                                            m_tileHeight));
        }
    }
}

bool Tileset::isOpaque(int tileX, int tileY) const
{
    if (!m_opacityRead) {
        readOpacity();
    }
    // Without the column check, tile (4, 0) of a 4-column sheet would have index 4 and answer for
    // tile (0, 1).
    if (tileX < 0 || tileY < 0 || static_cast<std::size_t>(tileX) >= m_columns) {
        return false;
    }
    const std::size_t index = static_cast<std::size_t>(tileY) * m_columns + static_cast<std::size_t>(tileX);
    // With 4 columns, tile (1, 2) has index 2 * 4 + 1 = 9. A row below the sheet, or an empty
    // cache, fails the size test and counts as not opaque.
    return index < m_opaque.size() && m_opaque[index];
}

void Tileset::appendGridQuad(sf::VertexArray& quads, float x, float y, int tileX, int tileY) const
{
    sf::Vertex vertices[4];
    quad(vertices, x, y, tileX, tileY, 0.5f);
    for (const sf::Vertex& vertex : vertices) {
        quads.append(vertex);
    }
}

bool Tileset::load(const std::string& path, std::uint32_t tileWidth, std::uint32_t tileHeight)
{
    setTileSize(tileWidth, tileHeight);
    // Dropped directly, as setTileSize has just invalidated the opacity flags; a failed load
    // therefore leaves no trace of the previous picture.
    m_texture.reset();
    // Loading a map outside the game (tools, tests, fuzzing) must not bring up a resource
    // manager, with its logger, just for a picture that is not there.
    const auto resources = vek::core::WeakSingleton<vek::cmn::ResManager>::existing();
    if (!resources) {
        return false;
    }
    setTexture(resources->instance.get<sf::Texture>(path, vek::cmn::TextureOptions{false, false, false}));
    return static_cast<bool>(m_texture);
}

sf::RenderStates Tileset::renderStates() const
{
    sf::RenderStates states(sf::BlendAlpha);
    states.texture = m_texture.get();
    return states;
}

sf::RenderStates Tileset::opaqueRenderStates() const
{
    sf::RenderStates states = renderStates();
    states.blendMode = sf::BlendNone;
    return states;
}

void Tileset::quad(sf::Vertex (&vertices)[4], float x, float y, int tileX, int tileY) const
{
    quad(vertices, x, y, tileX, tileY, 0.0f);
}

void Tileset::quad(sf::Vertex (&vertices)[4], float x, float y, int tileX, int tileY, float texelInset) const
{
    const float w = static_cast<float>(m_tileWidth);
    const float h = static_cast<float>(m_tileHeight);
    // Only the texture coordinates are inset, the corners keep the full tile size. With 16-pixel
    // tiles, tileX 2 and an inset of 0.5, u runs from 32.5 to 47.5 while the quad stays 16 wide.
    const float u0 = static_cast<float>(tileX) * w + texelInset;
    const float v0 = static_cast<float>(tileY) * h + texelInset;
    const float u1 = static_cast<float>(tileX + 1) * w - texelInset;
    const float v1 = static_cast<float>(tileY + 1) * h - texelInset;
    const sf::Color white(255, 255, 255, 255);
    vertices[0] = sf::Vertex({x, y}, white, {u0, v0});
    vertices[1] = sf::Vertex({x + w, y}, white, {u1, v0});
    vertices[2] = sf::Vertex({x + w, y + h}, white, {u1, v1});
    vertices[3] = sf::Vertex({x, y + h}, white, {u0, v1});
}

void Tileset::drawTile(vek::gui::DrawContext& context, float x, float y, int tileX, int tileY) const
{
    sf::Vertex vertices[4];
    quad(vertices, x, y, tileX, tileY);
    context.draw(vertices, 4, sf::Quads, renderStates());
}

}  // namespace plov::cmn
