/*
 * Each update takes a first enemy from the inherited chooseTarget(), looks for a second one around
 * it, and damages both once the reload timer has run out. Drawing only reads the two weak pointers
 * that update() leaves behind, so the beam follows the enemies between shots too.
 */
#include "zelmo/libzelmo-common/towerchainlaser.hpp"

#include "vek/gui/drawcontext.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"

namespace zelmo::cmn {

void TowerChainLaser::update(float dt, Game& game)
{
    lowerReloadTimer(dt);
    const std::shared_ptr<Enemy> first = chooseTarget(game);
    std::shared_ptr<Enemy> second;
    if (first) {
        second = m_secondTarget.lock();
        // The held second enemy is measured from the first one, not from the tower. It is also
        // dropped when it has become the first, or one shot would hit it twice.
        if (second && (second == first || squaredDistance(first->x(), first->y(), second->x(), second->y()) >
                                              squaredRange(m_range))) {
            second.reset();
        }
        if (!second) {
            // The minimum gap counts only in this search; a second enemy already held may come
            // closer.
            second = game.findTarget(m_range, kMinChainGap, first->x(), first->y());
        }
    }
    m_secondTarget = second;

    if (m_reloadTimer <= 0.0 && first) {
        hit(*first);
        if (second) {
            hit(*second);
        }
        m_reloadTimer = m_reloadMs / 1000.0;
        game.events().add(GameEvent::ChainShot);
    }
}

void TowerChainLaser::drawEffects(vek::gui::DrawContext& context) const
{
    const std::shared_ptr<Enemy> first = m_target.lock();
    if (!first) {
        return;
    }
    const sf::Color blue(0, 0, 255, 255);
    sf::Vertex strip[3] = {sf::Vertex({m_x, m_y}, blue), sf::Vertex({first->x(), first->y()}, blue)};
    std::size_t count = 2;
    if (const std::shared_ptr<Enemy> second = m_secondTarget.lock()) {
        strip[count++] = sf::Vertex({second->x(), second->y()}, blue);
    }
    context.draw(strip, count, sf::LinesStrip, sf::RenderStates(sf::BlendAlpha));
}

}  // namespace zelmo::cmn
