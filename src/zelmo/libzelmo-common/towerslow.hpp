#pragma once

#include "vek/graphics/circularsector.hpp"
#include "zelmo/libzelmo-common/tower.hpp"

#include <memory>

namespace zelmo::cmn {

// Hits hard and slowly; the enemy it hits walks at half speed for a while.
class TowerSlow : public Tower
{
public:
    static constexpr double kSlowSeconds = 5.0;
    static constexpr double kEffectSeconds = 0.5;

    using Tower::Tower;

    void drawEffects(vek::gui::DrawContext& context) const override;
    void update(float dt, Game& game) override;

    // The dark wedge from the tower towards the aim point, narrowing as the effect runs out.
    vek::gfx::CircularSector wedge() const;

    double effectTimer() const { return m_effectTimer; }
    std::shared_ptr<Enemy> lastTarget() const { return m_lastTarget.lock(); }
    float aimX() const { return m_aimX; }
    float aimY() const { return m_aimY; }

private:
    // Sets every figure of sector to the wedge of the moment.
    void shapeWedge(vek::gfx::CircularSector& sector) const;

    double m_effectTimer = 0.0;
    std::weak_ptr<Enemy> m_lastTarget;
    float m_aimX = 0.0f;
    float m_aimY = 0.0f;
    // The wedge drawn every frame, reshaped in place so that its fan storage is reused.
    mutable vek::gfx::CircularSector m_wedge;
};

}  // namespace zelmo::cmn
