#pragma once

#include "zelmo/libzelmo-common/tower.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <array>

namespace zelmo::cmn {

// Fires a shell whose explosion hurts every enemy near the impact.
class TowerSplash : public Tower
{
public:
    static constexpr double kExplosionSeconds = 0.3;

    using Tower::Tower;

    void drawEffects(vek::gui::DrawContext& context) const override;
    void update(float dt, Game& game) override;

    // Shapes the ring as the explosion's around the impact: its outer edge grows to the splash
    // radius during the first half, then its hole widens until it has vanished.
    void explosionRing(sf::CircleShape& ring) const;
    // The fading line from the tower to the impact.
    std::array<sf::Vertex, 2> shotLine() const;

    // Radius around the impact that the explosion reaches.
    int splashRadius() const;

    float impactX() const { return m_impactX; }
    float impactY() const { return m_impactY; }
    float splashFactor() const { return m_splashFactor; }
    double explosionTimer() const { return m_explosionTimer; }

private:
    float m_impactX = 0.0f;
    float m_impactY = 0.0f;
    float m_splashFactor = 0.7f;
    double m_explosionTimer = 0.0;
    // Kept from frame to frame, so that drawing an explosion reuses its storage.
    mutable sf::CircleShape m_ring;
};

}  // namespace zelmo::cmn
