#pragma once

#include "zelmo/libzelmo-common/towerbasiclaser.hpp"

#include <memory>

namespace zelmo::cmn {

// A laser whose shot jumps on to a second enemy near the first.
class TowerChainLaser : public TowerBasicLaser
{
public:
    // The second enemy must be at least this many pixels from the first.
    static constexpr int kMinChainGap = 12;

    using TowerBasicLaser::TowerBasicLaser;

    void drawEffects(vek::gui::DrawContext& context) const override;
    void update(float dt, Game& game) override;

    std::shared_ptr<Enemy> secondTarget() const { return m_secondTarget.lock(); }

private:
    std::weak_ptr<Enemy> m_secondTarget;
};

}  // namespace zelmo::cmn
