/*
 * A shot lands at once: update() freezes the target's position as the impact and hits the enemies
 * around it in the same call. The explosion timer then drives the picture and holds back the next
 * shot, while the ring and the line are worked out from the time it has left.
 */
#include "zelmo/libzelmo-common/towersplash.hpp"

#include "vek/gui/drawcontext.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"

#include <algorithm>

namespace zelmo::cmn {

int TowerSplash::splashRadius() const
{
    return truncateSaturated(static_cast<float>(m_range) * m_splashFactor);
}

void TowerSplash::update(float dt, Game& game)
{
    lowerReloadTimer(dt);
    if (m_explosionTimer > 0.0) {
        m_explosionTimer -= dt;
    }
    // Both timers must have run out, so a reload shorter than the explosion's 0.3 s does not fire
    // any faster, and the impact point stays put while it is drawn.
    if (m_reloadTimer > 0.0 || m_explosionTimer > 0.0) {
        return;
    }
    const std::shared_ptr<Enemy> target = game.findTarget(m_range, 0, m_x, m_y);
    if (!target) {
        return;
    }
    m_impactX = target->x();
    m_impactY = target->y();
    m_explosionTimer = kExplosionSeconds;
    m_reloadTimer = static_cast<float>(m_reloadMs) / 1000.0f;
    game.events().add(GameEvent::SplashShot);
    game.forEachEnemyInRange(splashRadius(), m_impactX, m_impactY, [this](Enemy& enemy) { hit(enemy); });
}

void TowerSplash::explosionRing(sf::CircleShape& ring) const
{
    const auto p = static_cast<float>(1.0 - m_explosionTimer / kExplosionSeconds);
    const float outer = static_cast<float>(m_range) * m_splashFactor;
    const float r = outer * std::min(2.0f * p, 1.0f);
    const float hole = r * p;
    ring.setPointCount(30);
    // SFML lays a positive outline outside the radius, so a transparent circle of radius hole
    // reaches out to r. At p = 0.5 the ring covers the outer half of the splash radius.
    ring.setRadius(hole);
    ring.setOrigin(hole, hole);
    ring.setPosition(m_impactX, m_impactY);
    ring.setFillColor(sf::Color::Transparent);
    ring.setOutlineThickness(r - hole);
    ring.setOutlineColor(sf::Color(40, 40, 40, 128));
}

std::array<sf::Vertex, 2> TowerSplash::shotLine() const
{
    const auto p = static_cast<float>(1.0 - m_explosionTimer / kExplosionSeconds);
    // Halfway through the alpha is 64. It stays within 0 to 128 only while the timer is between 0
    // and kExplosionSeconds.
    const sf::Color shade(0, 0, 0, static_cast<sf::Uint8>(static_cast<int>(128.0f - 128.0f * p)));
    return {sf::Vertex({m_x, m_y}, shade), sf::Vertex({m_impactX, m_impactY}, shade)};
}

void TowerSplash::drawEffects(vek::gui::DrawContext& context) const
{
    if (m_explosionTimer <= 0.0) {
        return;
    }
    explosionRing(m_ring);
    context.draw(m_ring);
    const std::array<sf::Vertex, 2> line = shotLine();
    context.draw(line.data(), line.size(), sf::Lines, sf::RenderStates::Default);
}

}  // namespace zelmo::cmn
