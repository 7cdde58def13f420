#pragma once

#include "vek/core/checkedptr.hpp"
#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/enemywave.hpp"
#include "zelmo/libzelmo-common/gameevents.hpp"
#include "zelmo/libzelmo-common/map.hpp"
#include "zelmo/libzelmo-common/tower.hpp"
#include "zelmo/libzelmo-common/towerkind.hpp"
#include "zelmo/libzelmo-common/wavegenerator.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelmo::cmn {

// The rules of one game: map, waves, enemies, cash, lives and the tower shop. Has no lock of
// its own; the game screen holds its game lock around every call.
class Game
{
public:
    // Game time advances in fixed steps of 1/60 s in single precision, one per tick of the
    // game screen's timer; every tool and test steps the game the same way.
    static constexpr int kStepsPerSecond = 60;
    static constexpr float kStep = 1.0f / static_cast<float>(kStepsPerSecond);

    static constexpr std::uint64_t kStartCash = 100;
    static constexpr std::int32_t kStartLives = 10;
    // The map every game is played on; the resource manager hands out the same cached map each time.
    static constexpr const char* kMapPath = "zelmo/zelmo_map.xml";

    // Builds the shop table and the wave generator; newGame() must run before anything else.
    Game();

    // Starts a game on the map the resource manager gives for kMapPath. False, with the map
    // reference left empty, when there is no map.
    bool newGame();
    // The same on a map obtained elsewhere (tools and tests).
    bool newGame(vek::core::CheckedPtr<Map> map);
    void nextWave();
    // One step of dt seconds: towers, then waves, then enemies.
    void update(float dt);

    bool buildTower(const TowerKind& kind, int x, int y);
    bool upgradeTower(const std::shared_ptr<Tower>& tower);
    void sellTower(const std::shared_ptr<Tower>& tower);

    // A new, unplaced tower of the first shop row of that kind; empty for an unknown kind.
    std::shared_ptr<Tower> createTower(int kind) const;
    // The farthest-walked enemy with minRange^2 <= d^2 <= maxRange^2; the first of equals.
    std::shared_ptr<Enemy> findTarget(int maxRange, int minRange, float x, float y) const;
    std::vector<std::shared_ptr<Enemy>> enemiesInRange(int range, float x, float y) const;
    // Calls f(Enemy&) for every enemy with d^2 <= range^2, in list order.
    template <typename F>
    void forEachEnemyInRange(int range, float x, float y, F&& f) const;
    // Puts a released enemy on the first start tile; drops it when the map has none.
    void addEnemy(std::shared_ptr<Enemy> enemy);

    bool canStartWave() const { return m_waves.empty() && m_lives > 0; }
    bool isGameOver() const { return m_lives == 0; }
    bool hasStarted() const { return m_started; }
    int waveNumber() const { return m_waveGenerator.waveNumber(); }
    std::uint64_t cash() const { return m_cash; }
    std::int32_t lives() const { return m_lives; }
    const std::vector<TowerKind>& towerKinds() const { return m_towerKinds; }
    const vek::core::CheckedPtr<Map>& map() const { return m_map; }
    const std::vector<std::shared_ptr<Enemy>>& enemies() const { return m_enemies; }
    const std::vector<std::shared_ptr<EnemyWave>>& waves() const { return m_waves; }
    // The events noted since the owner last cleared them: shots (by the towers), kills, lives
    // lost and the end of the game (by update), waves started (by nextWave). The rules never read
    // them.
    GameEvents& events() { return m_events; }
    const GameEvents& events() const { return m_events; }

    // The world in layers; the game screen draws them in this order, with the selected tower's
    // frame and range between the towers and the enemies.
    void drawMap(vek::gui::DrawContext& context) const;
    void drawTowers(vek::gui::DrawContext& context) const;
    void drawEnemies(vek::gui::DrawContext& context) const;
    void drawTowerEffects(vek::gui::DrawContext& context) const;

private:
    void makeIcons();
    // Says once, in the log, why the map is drawn without its pictures.
    void reportBareMap() const;

    vek::core::CheckedPtr<Map> m_map;
    std::vector<std::shared_ptr<EnemyWave>> m_waves;
    std::vector<std::shared_ptr<Enemy>> m_enemies;
    std::uint64_t m_cash = 0;
    std::int32_t m_lives = 0;
    std::vector<TowerKind> m_towerKinds;
    WaveGenerator m_waveGenerator;
    bool m_started = false;
    GameEvents m_events;
    // Set by the first draw of a map without pictures; drawing runs under the game lock.
    mutable bool m_bareMapReported = false;
    // The health bars drawEnemies has yet to draw, with where each lies; kept between frames
    // for its storage.
    struct WaitingBar
    {
        const Enemy* enemy;
        sf::FloatRect bounds;
    };
    mutable std::vector<WaitingBar> m_waitingBars;
};

template <typename F>
void Game::forEachEnemyInRange(int range, float x, float y, F&& f) const
{
    const float reach = Tower::squaredRange(range);
    for (const std::shared_ptr<Enemy>& enemy : m_enemies) {
        if (Tower::squaredDistance(x, y, enemy->x(), enemy->y()) <= reach) {
            f(*enemy);
        }
    }
}

}  // namespace zelmo::cmn
