#include "gamefixture.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/towerbasiclaser.hpp"
#include "zelmo/libzelmo-common/towerchainlaser.hpp"
#include "zelmo/libzelmo-common/towerslow.hpp"
#include "zelmo/libzelmo-common/towersplash.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using zelmo::cmn::Enemy;
using zelmo::cmn::Game;
using zelmo::test::addEnemyAt;
using zelmo::test::kStep;
using zelmo::test::startGame;

namespace {

// A tower of the kind, standing at (x, y) but not on the map, so the test drives its update.
template <typename T>
std::shared_ptr<T> looseTower(const Game& game, int kind, float x, float y)
{
    auto tower = std::dynamic_pointer_cast<T>(game.createTower(kind));
    EXPECT_TRUE(tower);
    tower->setPosition(x, y);
    return tower;
}

// A game whose enemies nobody else moves: the map has a start tile but towers are driven by hand.
std::unique_ptr<Game> emptyField()
{
    return startGame({"S...E"});
}

}  // namespace

TEST(TowerBasicLaser, FiresEverySixStepsAtSixtyStepsPerSecond)
{
    auto game = emptyField();
    const auto tower = looseTower<zelmo::cmn::TowerBasicLaser>(*game, 0, 500.0f, 500.0f);
    const auto enemy = addEnemyAt(*game, 550.0f, 500.0f, 100000);
    std::vector<int> shots;
    for (int step = 1; step <= 25; ++step) {
        const int before = enemy->hp();
        tower->update(kStep, *game);
        if (enemy->hp() != before) {
            EXPECT_EQ(before - enemy->hp(), 4);
            shots.push_back(step);
        }
    }
    EXPECT_EQ(shots, (std::vector<int>{1, 7, 13, 19, 25}));
}

TEST(TowerBasicLaser, KeepsItsTargetOnlyStrictlyInsideTheRange)
{
    auto game = emptyField();
    const auto tower = looseTower<zelmo::cmn::TowerBasicLaser>(*game, 0, 500.0f, 500.0f);
    const auto leader = addEnemyAt(*game, 600.0f, 500.0f, 100000, 90.0);
    const auto other = addEnemyAt(*game, 450.0f, 500.0f, 100000, 10.0);
    tower->update(kStep, *game);
    EXPECT_EQ(tower->target(), leader);

    // Walked on, the leader is kept even when another enemy has walked farther.
    other->setDistance(200.0);
    tower->update(kStep, *game);
    EXPECT_EQ(tower->target(), leader);

    // Exactly at the range it is let go and, being in findTarget's inclusive bounds, may be
    // picked again: here the other enemy has walked farther and wins.
    leader->setPosition(650.0f, 500.0f);
    tower->update(kStep, *game);
    EXPECT_EQ(tower->target(), other);

    // At 150.5 pixels it is out of reach: the tower switches in the same step, or drops it.
    tower->update(kStep, *game);
    other->setPosition(500.0f, 650.5f);
    leader->setPosition(500.0f, 400.0f);
    tower->update(kStep, *game);
    EXPECT_EQ(tower->target(), leader);
    leader->setPosition(349.5f, 500.0f);
    tower->update(kStep, *game);
    EXPECT_FALSE(tower->target());
}

TEST(TowerBasicLaser, ForgetsATargetThatLeftTheGame)
{
    auto game = startGame({"S...E"});
    const auto tower = looseTower<zelmo::cmn::TowerBasicLaser>(*game, 0, 24.0f, 72.0f);
    addEnemyAt(*game, 60.0f, 24.0f, 4);
    tower->update(kStep, *game);
    ASSERT_TRUE(tower->target());
    game->update(kStep);  // the killed enemy is removed and destroyed
    EXPECT_TRUE(game->enemies().empty());
    EXPECT_FALSE(tower->target());
}

TEST(TowerChainLaser, SecondTargetMustBeAtLeastTwelvePixelsFromTheFirst)
{
    const struct
    {
        float gap;
        bool secondHit;
    } cases[] = {{5.0f, false}, {11.9f, false}, {12.0f, true}, {140.0f, true}, {140.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        auto game = emptyField();
        const auto tower = looseTower<zelmo::cmn::TowerChainLaser>(*game, 1, 500.0f, 500.0f);
        const auto first = addEnemyAt(*game, 550.0f, 500.0f, 1000, 50.0);
        const auto second = addEnemyAt(*game, 550.0f, 500.0f + c.gap, 1000, 10.0);
        tower->update(kStep, *game);
        EXPECT_EQ(tower->target(), first);
        EXPECT_EQ(first->hp(), 1000 - 12);
        EXPECT_EQ(second->hp(), c.secondHit ? 1000 - 12 : 1000);
        EXPECT_EQ(tower->secondTarget() == second, c.secondHit);
    }
}

TEST(TowerChainLaser, DropsADriftingSecondTargetAndLooksAgainInTheSameStep)
{
    auto game = emptyField();
    const auto tower = looseTower<zelmo::cmn::TowerChainLaser>(*game, 1, 500.0f, 500.0f);
    const auto first = addEnemyAt(*game, 550.0f, 500.0f, 100000, 50.0);
    const auto second = addEnemyAt(*game, 550.0f, 560.0f, 100000, 40.0);
    const auto third = addEnemyAt(*game, 550.0f, 420.0f, 100000, 5.0);
    tower->update(kStep, *game);
    EXPECT_EQ(tower->secondTarget(), second);

    // The second target has now walked more than the third but is 141 pixels from the first.
    second->setPosition(550.0f, 641.0f);
    tower->update(kStep, *game);
    EXPECT_EQ(tower->target(), first);
    EXPECT_EQ(tower->secondTarget(), third);

    // Without a first target there is no second one either.
    first->setPosition(1000.0f, 1000.0f);
    second->setPosition(1000.0f, 1000.0f);
    third->setPosition(1000.0f, 1000.0f);
    tower->update(kStep, *game);
    EXPECT_FALSE(tower->target());
    EXPECT_FALSE(tower->secondTarget());
}

TEST(TowerChainLaser, KillByTheFirstHitRaisesTheBonusOfTheSecond)
{
    auto game = emptyField();
    zelmo::cmn::TowerKind kind = game->towerKinds()[1];
    kind.damage = 1000;
    auto tower = std::make_shared<zelmo::cmn::TowerChainLaser>(kind);
    tower->setPosition(500.0f, 500.0f);
    // Nine kills first, then a first hit that makes the tenth.
    for (int i = 0; i < 9; ++i) {
        Enemy victim;
        victim.setHp(1);
        tower->hit(victim);
    }
    const auto first = addEnemyAt(*game, 550.0f, 500.0f, 1000, 50.0);
    const auto second = addEnemyAt(*game, 550.0f, 540.0f, 5000, 10.0);
    tower->update(kStep, *game);
    EXPECT_EQ(first->hp(), 0);
    EXPECT_EQ(second->hp(), 5000 - 1000 - 10);
}

TEST(TowerSlow, SkipsSlowedEnemiesAndSlowsForFiveSeconds)
{
    auto game = emptyField();
    const auto tower = looseTower<zelmo::cmn::TowerSlow>(*game, 2, 500.0f, 500.0f);
    const auto farthest = addEnemyAt(*game, 550.0f, 500.0f, 1000, 30.0);
    const auto second = addEnemyAt(*game, 560.0f, 500.0f, 1000, 20.0);
    const auto third = addEnemyAt(*game, 570.0f, 500.0f, 1000, 10.0);
    farthest->setSlowTimer(2.0);
    tower->update(kStep, *game);
    EXPECT_EQ(farthest->hp(), 1000);
    EXPECT_EQ(second->hp(), 940);
    EXPECT_EQ(third->hp(), 1000);
    EXPECT_EQ(second->slowTimer(), 5.0);
    EXPECT_EQ(tower->lastTarget(), second);
    EXPECT_EQ(tower->reloadTimer(), 1.5);
    EXPECT_EQ(tower->effectTimer(), 0.5);
    EXPECT_EQ(tower->aimX(), 560.0f);

    // A timer that ran below zero starts again from zero.
    third->setSlowTimer(-0.01);
    for (int step = 0; step < 90; ++step) {
        tower->update(kStep, *game);
    }
    EXPECT_EQ(third->hp(), 940);
    EXPECT_EQ(third->slowTimer(), 5.0);
}

TEST(TowerSlow, StaysReadyWhileEveryEnemyInRangeIsSlowed)
{
    auto game = emptyField();
    const auto tower = looseTower<zelmo::cmn::TowerSlow>(*game, 2, 500.0f, 500.0f);
    const auto slowed = addEnemyAt(*game, 550.0f, 500.0f, 1000, 30.0);
    slowed->setSlowTimer(0.5);
    tower->update(kStep, *game);
    EXPECT_EQ(slowed->hp(), 1000);
    EXPECT_LE(tower->reloadTimer(), 0.0);
    const auto fresh = addEnemyAt(*game, 560.0f, 500.0f, 1000, 1.0);
    tower->update(kStep, *game);
    EXPECT_EQ(fresh->hp(), 940);
}

TEST(TowerSlow, SlowedEnemyWalksAtHalfSpeedUntilTheTimerRunsOut)
{
    auto game = startGame({std::string("S") + std::string(60, '.') + "E"});
    const auto tower = looseTower<zelmo::cmn::TowerSlow>(*game, 2, 24.0f, 72.0f);
    const auto enemy = addEnemyAt(*game, 24.0f, 24.0f, 100000);
    enemy->setSpeed(120.0f);
    tower->update(kStep, *game);
    ASSERT_EQ(enemy->slowTimer(), 5.0);
    int halfSteps = 0;
    for (int step = 0; step < 320; ++step) {
        const float before = enemy->x();
        enemy->update(kStep, *game->map());
        halfSteps += (enemy->x() - before) == 1.0f ? 1 : 0;
    }
    // 5 s are 300 steps of 1/60 s; the timer reaches zero in the 300th, which is walked at full speed.
    EXPECT_EQ(halfSteps, 299);
}

TEST(TowerSplash, HitsEverythingWithinSeventySevenPixelsOfTheImpact)
{
    auto game = emptyField();
    const auto tower = looseTower<zelmo::cmn::TowerSplash>(*game, 3, 500.0f, 500.0f);
    EXPECT_EQ(tower->splashRadius(), 77);
    const auto target = addEnemyAt(*game, 600.0f, 500.0f, 1000, 90.0);
    const auto near = addEnemyAt(*game, 677.0f, 500.0f, 1000, 1.0);     // 177 from the tower
    const auto outside = addEnemyAt(*game, 677.5f, 500.0f, 1000, 1.0);  // 77.5 from the impact
    const auto diagonal = addEnemyAt(*game, 600.0f + 46.2f, 500.0f + 61.6f, 1000, 1.0);
    tower->update(kStep, *game);
    EXPECT_EQ(target->hp(), 960);
    EXPECT_EQ(near->hp(), 960);
    EXPECT_EQ(outside->hp(), 1000);
    EXPECT_EQ(diagonal->hp(), 960);
    EXPECT_EQ(tower->impactX(), 600.0f);
    EXPECT_EQ(tower->explosionTimer(), 0.3);
    // The reload time is set in single precision.
    EXPECT_EQ(tower->reloadTimer(), static_cast<double>(0.64f));
}

TEST(TowerSplash, FiresAtMostEveryReloadTimeAndNotDuringItsExplosion)
{
    const struct
    {
        int reloadMs;
        std::vector<int> shots;
    } cases[] = {{640, {1, 40, 79}}, {100, {1, 19, 37, 55}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reloadMs);
        auto game = emptyField();
        zelmo::cmn::TowerKind kind = game->towerKinds()[3];
        kind.reloadMs = c.reloadMs;
        const auto tower = std::make_shared<zelmo::cmn::TowerSplash>(kind);
        tower->setPosition(500.0f, 500.0f);
        const auto enemy = addEnemyAt(*game, 550.0f, 500.0f, 100000);
        std::vector<int> shots;
        for (int step = 1; step <= static_cast<int>(c.shots.back()); ++step) {
            const int before = enemy->hp();
            tower->update(kStep, *game);
            if (enemy->hp() != before) {
                shots.push_back(step);
            }
        }
        EXPECT_EQ(shots, c.shots);
    }
}
