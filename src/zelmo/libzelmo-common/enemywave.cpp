/*
 * Creates a wave's enemies at timed intervals, hands them to the game and tells when all of them
 * are gone. Game::update lowers the spawn timer and then calls spawn. The wave keeps only weak
 * references, so it notices a removed enemy without keeping it alive.
 */
#include "zelmo/libzelmo-common/enemywave.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"

#include <cstdio>

namespace zelmo::cmn {

namespace {

// Tileset (column, row) where each of the four enemy sprite blocks begins.
const int kSpriteBlocks[4][2] = {{0, 0}, {4, 0}, {0, 5}, {4, 5}};

}  // namespace

EnemyWave::EnemyWave(int count, int hp, int speed) : m_hp(hp), m_speed(speed), m_remaining(count)
{
    std::printf("New wave: hp: %d\n", hp);
    std::fflush(stdout);
}

void EnemyWave::spawn(Game& game)
{
    // The timer starts at zero, so the first enemy comes without a wait.
    if (m_spawnTimer > 0.0 || m_remaining <= 0) {
        return;
    }
    --m_remaining;
    m_spawnTimer = m_spawnIntervalMs / 1000.0;

    auto enemy = std::make_shared<Enemy>();
    enemy->setHp(m_hp);
    enemy->setMaxHp(m_hp);
    enemy->setSpeed(static_cast<float>(m_speed));
    // ((number - 1) mod 4), kept non-negative for waves numbered below 1.
    const int block = ((m_number - 1) % 4 + 4) % 4;
    enemy->setSprites(m_enemySprites, kSpriteBlocks[block][0], kSpriteBlocks[block][1]);
    // The fraction is cut off: waves 1 to 3 pay 1, wave 4 pays 2 and wave 10 pays 3.
    enemy->setReward(static_cast<int>(static_cast<float>(m_number) * 0.25f + 1.0f));
    // Must precede the move below, which empties the pointer.
    m_spawned.push_back(enemy);
    game.addEnemy(std::move(enemy));
}

bool EnemyWave::hasLiveEnemies() const
{
    // An enemy counts until its last shared reference is gone, whatever its hit points.
    for (const auto& enemy : m_spawned) {
        if (!enemy.expired()) {
            return true;
        }
    }
    return false;
}

bool EnemyWave::isFinished() const
{
    return m_remaining == 0 && !hasLiveEnemies();
}

}  // namespace zelmo::cmn
