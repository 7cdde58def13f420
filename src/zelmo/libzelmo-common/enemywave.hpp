#pragma once

#include "plov/libplov-common/tileset.hpp"

#include <memory>
#include <vector>

namespace zelmo::cmn {

class Enemy;
class Game;

// A numbered wave: releases its enemies one by one at the map's first start tile.
class EnemyWave
{
public:
    static constexpr int kSpawnIntervalMs = 500;

    // Writes "New wave: hp: <hp>" to standard output.
    EnemyWave(int count, int hp, int speed);

    // Releases one enemy when the spawn timer has run out.
    void spawn(Game& game);
    // Everything released and none of it alive any more.
    bool isFinished() const;
    // Some enemy released by this wave still exists.
    bool hasLiveEnemies() const;

    int number() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    int hp() const { return m_hp; }
    int speed() const { return m_speed; }
    int spawnIntervalMs() const { return m_spawnIntervalMs; }
    int remaining() const { return m_remaining; }
    double spawnTimer() const { return m_spawnTimer; }
    void lowerSpawnTimer(float dt) { m_spawnTimer -= dt; }
    int bonus() const { return m_bonus; }
    void setBonus(int bonus) { m_bonus = bonus; }
    const std::vector<std::weak_ptr<Enemy>>& spawned() const { return m_spawned; }
    const std::shared_ptr<plov::cmn::Tileset>& enemySprites() const { return m_enemySprites; }
    void setEnemySprites(std::shared_ptr<plov::cmn::Tileset> sprites) { m_enemySprites = std::move(sprites); }

private:
    int m_number = 0;
    int m_hp = 0;
    int m_speed = 0;
    int m_spawnIntervalMs = kSpawnIntervalMs;
    int m_remaining = 0;
    double m_spawnTimer = 0.0;
    int m_bonus = 0;
    std::vector<std::weak_ptr<Enemy>> m_spawned;
    std::shared_ptr<plov::cmn::Tileset> m_enemySprites;
};

}  // namespace zelmo::cmn
