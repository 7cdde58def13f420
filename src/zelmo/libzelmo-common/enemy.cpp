/*
 * Walks an enemy over the map tile by tile and draws its sprite and health bar. update reads the
 * direction from the map only when a new tile is taken, and keeps walking that way until the next
 * one. A tile without a direction ends the walk. The distance gathered on the way lets
 * Game::findTarget pick the enemy that has walked furthest.
 */
#include "zelmo/libzelmo-common/enemy.hpp"

#include "vek/gui/drawcontext.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <cmath>

namespace zelmo::cmn {

namespace {

// Has the centre passed the middle of its tile, walking in direction dir along this axis?
bool pastMiddle(float tiles, int tile, int dir)
{
    // Walking right, 5.6 in tile 5 is past the middle and 5.4 is not; walking left, 5.4 gives 1 -
    // 0.4 = 0.6 and is past it.
    const float fraction = tiles - static_cast<float>(tile);
    return (dir < 0 ? 1.0f - fraction : fraction) > 0.5f;
}

// The sprite's top left corner lies this far left of and above the enemy's centre.
constexpr float kSpriteLeft = 24.0f;
constexpr float kSpriteTop = 30.0f;

}  // namespace

void Enemy::setSprites(std::shared_ptr<plov::cmn::Tileset> tileset, int blockX, int blockY)
{
    m_sprites = std::move(tileset);
    m_spriteBlockX = blockX;
    m_spriteBlockY = blockY;
}

void Enemy::update(float dt, const Map& map)
{
    m_animTimer += dt;
    // At most one frame per update; after a long dt the rest of the time stays in the timer for
    // the following updates.
    if (m_animTimer > kAnimFrameTime) {
        m_animFrame = (m_animFrame + 1) % 4;
        m_animTimer -= kAnimFrameTime;
    }

    const float fx = m_x / static_cast<float>(kTileSize);
    const float fy = m_y / static_cast<float>(kTileSize);
    if (m_slowTimer > 0.0) {
        m_slowTimer -= dt;
    }
    const int tx = static_cast<int>(fx);
    const int ty = static_cast<int>(fy);
    if (tx != m_tileX || ty != m_tileY) {
        // Waiting for the middle makes turns happen near tile centres instead of at the edge. A
        // tile of -1 marks a newly placed enemy, which has no direction yet and must take its tile
        // at once.
        const bool take = (m_dirX != 0 && pastMiddle(fx, tx, m_dirX)) ||
                          (m_dirY != 0 && pastMiddle(fy, ty, m_dirY)) || m_tileX == -1;
        if (take) {
            m_tileX = tx;
            m_tileY = ty;
            const sf::Vector2i dir = map.direction(tx, ty);
            m_dirX = dir.x;
            m_dirY = dir.y;
            // Zero hit points make Game::update remove the enemy, and m_reachedEnd makes it cost a
            // life instead of paying the reward.
            if (dir.x == 0 && dir.y == 0) {
                m_hp = 0;
                m_reachedEnd = true;
            }
        }
    }

    const float factor = m_slowTimer > 0.0 ? 0.5f : 1.0f;
    const float step = m_speed * dt;
    const float dx = static_cast<float>(m_dirX) * step * factor;
    const float dy = static_cast<float>(m_dirY) * step * factor;
    m_distance += std::fabs(dx) + std::fabs(dy);
    m_x += dx;
    m_y += dy;
}

void Enemy::healthBar(sf::Vertex (&vertices)[4]) const
{
    const float r = m_maxHp > 0 ? static_cast<float>(m_hp) / static_cast<float>(m_maxHp) : 0.0f;
    const sf::Color color = healthColor(r);
    // The bar shrinks from both ends: at half health it runs from x - 8 to x + 8.
    const float left = m_x - 16.0f * r;
    const float right = m_x + 16.0f * r;
    // Corners go clockwise from the top left; Game::drawEnemies takes the bar's bounds from
    // vertices 0 and 2, so the order matters.
    vertices[0] = sf::Vertex({left, m_y + 20.0f}, color);
    vertices[1] = sf::Vertex({right, m_y + 20.0f}, color);
    vertices[2] = sf::Vertex({right, m_y + 22.0f}, color);
    vertices[3] = sf::Vertex({left, m_y + 22.0f}, color);
}

void Enemy::draw(vek::gui::DrawContext& context) const
{
    drawSprite(context);
    drawHealthBar(context);
}

void Enemy::drawSprite(vek::gui::DrawContext& context) const
{
    if (m_sprites) {
        // Facing column within the block: 0 up (also standing), 1 right, 2 down, 3 left.
        const int facing = m_dirX > 0 ? 1 : m_dirX < 0 ? 3 : m_dirY > 0 ? 2 : 0;
        // The block's first row is skipped: the four walking frames are in rows 1 to 4 below
        // m_spriteBlockY.
        m_sprites->drawTile(context, m_x - kSpriteLeft, m_y - kSpriteTop, m_spriteBlockX + facing,
                            m_spriteBlockY + m_animFrame + 1);
    }
}

void Enemy::drawHealthBar(vek::gui::DrawContext& context) const
{
    sf::Vertex bar[4];
    healthBar(bar);
    context.draw(bar, 4, sf::Quads, sf::RenderStates(sf::BlendAlpha));
}

sf::FloatRect Enemy::spriteBounds() const
{
    if (!m_sprites) {
        return {};
    }
    return {m_x - kSpriteLeft, m_y - kSpriteTop, static_cast<float>(m_sprites->tileWidth()),
            static_cast<float>(m_sprites->tileHeight())};
}

sf::Color Enemy::healthColor(float r)
{
    // Kept within [0, 1] so that odd hit points cannot push a channel out of its byte.
    r = r > 0.0f ? (r < 1.0f ? r : 1.0f) : 0.0f;
    // One channel stays full while the other moves: 0.75 gives (127, 255), 0.5 gives yellow (255,
    // 255) and 0.25 gives (255, 127).
    const auto red = static_cast<sf::Uint8>(r >= 0.5f ? 255.0f * (2.0f - 2.0f * r) : 255.0f);
    const auto green = static_cast<sf::Uint8>(r <= 0.5f ? 255.0f * 2.0f * r : 255.0f);
    return sf::Color(red, green, 0, 255);
}

}  // namespace zelmo::cmn
