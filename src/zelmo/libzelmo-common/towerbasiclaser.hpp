#pragma once

#include "zelmo/libzelmo-common/tower.hpp"

#include <memory>

namespace zelmo::cmn {

// Fires quickly at one enemy, keeping it while it stays strictly inside the range.
class TowerBasicLaser : public Tower
{
public:
    using Tower::Tower;

    void drawEffects(vek::gui::DrawContext& context) const override;
    void update(float dt, Game& game) override;

    std::shared_ptr<Enemy> target() const { return m_target.lock(); }

protected:
    // Keeps the live target while its squared distance is below range^2, otherwise picks the
    // farthest-walked enemy in range (possibly none). Returns the target held afterwards.
    std::shared_ptr<Enemy> chooseTarget(Game& game);

    std::weak_ptr<Enemy> m_target;
};

}  // namespace zelmo::cmn
