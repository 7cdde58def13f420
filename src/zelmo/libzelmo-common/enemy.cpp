#include "zelmo/libzelmo-common/enemy.hpp"

#include "zelmo/libzelmo-common/map.hpp"

#include <cmath>

namespace zelmo::cmn {

namespace {

// Has the centre passed the middle of its tile, walking in direction dir along this axis?
bool pastMiddle(float tiles, int tile, int dir)
{
    const float fraction = tiles - static_cast<float>(tile);
    return (dir < 0 ? 1.0f - fraction : fraction) > 0.5f;
}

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
        const bool take = (m_dirX != 0 && pastMiddle(fx, tx, m_dirX)) ||
                          (m_dirY != 0 && pastMiddle(fy, ty, m_dirY)) || m_tileX == -1;
        if (take) {
            m_tileX = tx;
            m_tileY = ty;
            const sf::Vector2i dir = map.direction(tx, ty);
            m_dirX = dir.x;
            m_dirY = dir.y;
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

sf::Color Enemy::healthColor(float r)
{
    // Kept within [0, 1] so that odd hit points cannot push a channel out of its byte.
    r = r > 0.0f ? (r < 1.0f ? r : 1.0f) : 0.0f;
    const auto red = static_cast<sf::Uint8>(r >= 0.5f ? 255.0f * (2.0f - 2.0f * r) : 255.0f);
    const auto green = static_cast<sf::Uint8>(r <= 0.5f ? 255.0f * 2.0f * r : 255.0f);
    return sf::Color(red, green, 0, 255);
}

}  // namespace zelmo::cmn
