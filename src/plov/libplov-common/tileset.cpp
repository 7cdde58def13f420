#include "plov/libplov-common/tileset.hpp"

#include "vek/common/resmanager.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/drawcontext.hpp"

namespace plov::cmn {

void Tileset::setTileSize(std::uint32_t tileWidth, std::uint32_t tileHeight)
{
    m_tileWidth = tileWidth;
    m_tileHeight = tileHeight;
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
    m_texture.reset();
    // Loading a map outside the game (tools, tests, fuzzing) must not bring up a resource
    // manager, with its logger, just for a picture that is not there.
    const auto resources = vek::core::WeakSingleton<vek::cmn::ResManager>::existing();
    if (!resources) {
        return false;
    }
    m_texture = resources->instance.get<sf::Texture>(path, vek::cmn::TextureOptions{false, false, false});
    return static_cast<bool>(m_texture);
}

sf::RenderStates Tileset::renderStates() const
{
    sf::RenderStates states(sf::BlendAlpha);
    states.texture = m_texture.get();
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
