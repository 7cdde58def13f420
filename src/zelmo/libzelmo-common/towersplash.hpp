#pragma once

#include "zelmo/libzelmo-common/tower.hpp"

namespace zelmo::cmn {

// Fires a shell whose explosion hurts every enemy near the impact.
class TowerSplash : public Tower
{
public:
    static constexpr double kExplosionSeconds = 0.3;

    using Tower::Tower;

    void update(float dt, Game& game) override;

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
};

}  // namespace zelmo::cmn
