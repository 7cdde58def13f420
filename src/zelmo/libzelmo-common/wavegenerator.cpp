/*
 * Turns a running number into an EnemyWave whose hit points grow with the square of that number.
 * The waves share the one tileset loaded by the constructor.
 */
#include "zelmo/libzelmo-common/wavegenerator.hpp"

#include "zelmo/libzelmo-common/enemywave.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace zelmo::cmn {

namespace {

const unsigned kEnemyTileWidth = 48;
const unsigned kEnemyTileHeight = 56;
const char* const kEnemySpritesPath = "zelmo/zelmo_enemyset.png";

}  // namespace

WaveGenerator::WaveGenerator() : m_enemySprites(std::make_shared<plov::cmn::Tileset>())
{
    m_enemySprites->load(kEnemySpritesPath, kEnemyTileWidth, kEnemyTileHeight);
}

std::shared_ptr<EnemyWave> WaveGenerator::next()
{
    const int n = ++m_waveNumber;
    // 5n^2 + 50, held at the largest int from wave 20 725 on instead of overflowing.
    const std::int64_t m = std::min(n, 100000);
    // Wave 1 gives (1 + 10) * 5 = 55 hit points.
    const std::int64_t wide = (m * m + 10) * 5;
    const int hp = static_cast<int>(std::min<std::int64_t>(wide, std::numeric_limits<int>::max()));
    // Odd waves get 120, even ones 100.
    const int speed = ((n % 2) + 5) * 20;
    auto wave = std::make_shared<EnemyWave>(kEnemiesPerWave, hp, speed);
    wave->setEnemySprites(m_enemySprites);
    // Whole-number division: waves 1 to 3 give 10, wave 4 gives 11.
    wave->setBonus(n / 4 + 10);
    wave->setNumber(n);
    return wave;
}

}  // namespace zelmo::cmn
