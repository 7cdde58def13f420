/*
 * Decides whether a tile can take a tower, and asserts that before storing one.
 */
#include "zelmo/libzelmo-common/zelmotileextension.hpp"

#include "vek/core/assert.hpp"

namespace zelmo::cmn {

bool TileExtension::canBuildTower() const
{
    return !m_passable && !m_tower;
}

void TileExtension::setTower(std::shared_ptr<Tower> tower)
{
    VEK_ASSERT(canBuildTower());
    m_tower = std::move(tower);
}

}  // namespace zelmo::cmn
