/*
 * Hits one enemy at a time with an instant beam; update() and drawEffects() share that enemy
 * through the weak pointer m_target.
 */
#include "zelmo/libzelmo-common/towerbasiclaser.hpp"

#include "vek/gui/drawcontext.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"

namespace zelmo::cmn {

std::shared_ptr<Enemy> TowerBasicLaser::chooseTarget(Game& game)
{
    std::shared_ptr<Enemy> target = m_target.lock();
    // Staying with a target still in range keeps the beam from jumping between enemies.
    if (target && squaredDistanceTo(*target) < squaredRange(m_range)) {
        return target;
    }
    target = game.findTarget(m_range, 0, m_x, m_y);
    m_target = target;
    return target;
}

void TowerBasicLaser::update(float dt, Game& game)
{
    lowerReloadTimer(dt);
    // Chosen on each step, even while reloading, because drawEffects() draws its line to whatever
    // m_target holds.
    const std::shared_ptr<Enemy> target = chooseTarget(game);
    if (m_reloadTimer <= 0.0 && target) {
        hit(*target);
        game.events().add(GameEvent::LaserShot);
        // A reload of 750 ms sets 0.75; what the timer had run below zero is dropped.
        m_reloadTimer = m_reloadMs / 1000.0;
    }
}

void TowerBasicLaser::drawEffects(vek::gui::DrawContext& context) const
{
    const std::shared_ptr<Enemy> target = m_target.lock();
    if (!target) {
        return;
    }
    const sf::Color red(255, 0, 0, 255);
    const sf::Vertex line[] = {sf::Vertex({m_x, m_y}, red), sf::Vertex({target->x(), target->y()}, red)};
    context.draw(line, 2, sf::Lines, sf::RenderStates(sf::BlendAlpha));
}

}  // namespace zelmo::cmn
