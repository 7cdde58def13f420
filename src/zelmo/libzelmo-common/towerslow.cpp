#include "zelmo/libzelmo-common/towerslow.hpp"

#include "vek/core/mathconstants.hpp"
#include "vek/gui/drawcontext.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"

#include <cmath>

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
    game.events().add(GameEvent::SlowShot);
    m_effectTimer = kEffectSeconds;
    m_lastTarget = chosenRef;
    m_aimX = chosen->x();
    m_aimY = chosen->y();
}

vek::gfx::CircularSector TowerSlow::wedge() const
{
    vek::gfx::CircularSector sector;
    shapeWedge(sector);
    return sector;
}

void TowerSlow::shapeWedge(vek::gfx::CircularSector& sector) const
{
    // Half the wedge's angle: 0.26 rad at the shot, shrinking to nothing over half a second.
    const double f = m_effectTimer * 0.52;
    // Angle towards the aim point, counter-clockwise on screen (y points down).
    const float dx = m_aimX - m_x;
    const float dy = -(m_aimY - m_y);
    double a = 0.0;
    if (dx != 0.0f) {
        a = std::atan(static_cast<double>(dy) / dx) + (dx < 0.0f ? vek::core::kPi : 0.0);
    } else if (dy > 0.0f) {
        a = vek::core::kPi / 2;
    } else if (dy < 0.0f) {
        a = -vek::core::kPi / 2;
    }
    sector.setPosition(m_x, m_y);
    sector.setRadius(std::sqrt(dx * dx + dy * dy) + 10.0f);
    sector.setStartAngle(static_cast<float>(a + f));
    sector.setDirection(0);
    sector.setFillColor(sf::Color(0, 0, 0, 128));
    sector.setEmptyRimColor(sf::Color::Transparent);
    sector.setEmptyCenterColor(sf::Color::Transparent);
    sector.setPointCount(20);
    sector.setPercent(static_cast<float>(f / vek::core::kPi));
}

void TowerSlow::drawEffects(vek::gui::DrawContext& context) const
{
    if (m_effectTimer > 0.0) {
        shapeWedge(m_wedge);
        m_wedge.draw(context);
    }
}

}  // namespace zelmo::cmn
