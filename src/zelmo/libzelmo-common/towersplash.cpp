#include "zelmo/libzelmo-common/towersplash.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"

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
    game.forEachEnemyInRange(splashRadius(), m_impactX, m_impactY, [this](Enemy& enemy) { hit(enemy); });
}

}  // namespace zelmo::cmn
