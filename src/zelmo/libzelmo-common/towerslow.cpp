#include "zelmo/libzelmo-common/towerslow.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"

namespace zelmo::cmn {

void TowerSlow::update(float dt, Game& game)
{
    lowerReloadTimer(dt);
    if (m_effectTimer > 0.0) {
        m_effectTimer -= dt;
    }
    if (const std::shared_ptr<Enemy> last = m_lastTarget.lock()) {
        m_aimX = last->x();
        m_aimY = last->y();
    }
    if (m_reloadTimer > 0.0) {
        return;
    }

    // The first not-yet-slowed enemy of the in-range list sorted by walked distance, largest
    // first: one pass keeping the first of equals in list order, as a stable sort would.
    const float reach = squaredRange(m_range);
    Enemy* chosen = nullptr;
    std::shared_ptr<Enemy> chosenRef;
    for (const std::shared_ptr<Enemy>& enemy : game.enemies()) {
        if (enemy->slowTimer() > 0.0 || squaredDistanceTo(*enemy) > reach) {
            continue;
        }
        if (!chosen || enemy->distance() > chosen->distance()) {
            chosen = enemy.get();
            chosenRef = enemy;
        }
    }
    if (!chosen) {
        return;
    }
    if (chosen->slowTimer() < 0.0) {
        chosen->setSlowTimer(0.0);
    }
    chosen->setSlowTimer(chosen->slowTimer() + kSlowSeconds);
    hit(*chosen);
    m_reloadTimer = m_reloadMs / 1000.0;
    m_effectTimer = kEffectSeconds;
    m_lastTarget = chosenRef;
    m_aimX = chosen->x();
    m_aimY = chosen->y();
}

}  // namespace zelmo::cmn
