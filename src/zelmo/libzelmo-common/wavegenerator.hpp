#pragma once

#include "plov/libplov-common/tileset.hpp"

#include <memory>

namespace zelmo::cmn {

class EnemyWave;

// Makes the numbered waves of a game, each stronger than the one before.
class WaveGenerator
{
public:
    static constexpr int kEnemiesPerWave = 30;

    // Loads the enemy sprite sheet (a missing picture is not an error).
    WaveGenerator();

    std::shared_ptr<EnemyWave> next();

    int waveNumber() const { return m_waveNumber; }
    void setWaveNumber(int number) { m_waveNumber = number; }
    const std::shared_ptr<plov::cmn::Tileset>& enemySprites() const { return m_enemySprites; }

private:
    int m_waveNumber = 0;
    std::shared_ptr<plov::cmn::Tileset> m_enemySprites;
};

}  // namespace zelmo::cmn
