#include "gamefixture.hpp"

#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/gameevents.hpp"

#include <gtest/gtest.h>

#include <vector>

using zelmo::cmn::Game;
using zelmo::cmn::GameEvent;
using zelmo::cmn::GameEvents;
using zelmo::cmn::TowerKind;
using zelmo::test::addEnemyAt;
using zelmo::test::kStep;
using zelmo::test::startGame;

namespace {

constexpr GameEvent kAll[] = {GameEvent::LaserShot,  GameEvent::ChainShot, GameEvent::SlowShot,
                              GameEvent::SplashShot, GameEvent::Kill,      GameEvent::WaveStarted,
                              GameEvent::LifeLost,   GameEvent::GameOver};

// The counts of every event, in the order of kAll.
std::vector<std::uint32_t> counts(const GameEvents& events)
{
    std::vector<std::uint32_t> result;
    for (GameEvent event : kAll) {
        result.push_back(events.count(event));
    }
    return result;
}

// Counts with `n` of one event and none of the others.
std::vector<std::uint32_t> only(GameEvent event, std::uint32_t n)
{
    GameEvents events;
    for (std::uint32_t i = 0; i < n; ++i) {
        events.add(event);
    }
    return counts(events);
}

}  // namespace

TEST(GameEvents, EachTowerKindNotesItsOwnShotOncePerShot)
{
    const struct
    {
        int kind;
        GameEvent shot;
    } cases[] = {
        {TowerKind::kBasicLaser, GameEvent::LaserShot},
        {TowerKind::kChainLaser, GameEvent::ChainShot},
        {TowerKind::kSlow, GameEvent::SlowShot},
        {TowerKind::kSplash, GameEvent::SplashShot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto game = startGame({"#S....E", "#######"});
        ASSERT_TRUE(game->map()->placeTower(1, 1, game->createTower(c.kind)));
        // Nothing in range: no shot, no event.
        game->update(kStep);
        EXPECT_EQ(counts(game->events()), only(c.shot, 0));

        // Two sturdy enemies side by side (the chain laser hits both with one shot).
        addEnemyAt(*game, 80.0f, 24.0f);
        addEnemyAt(*game, 100.0f, 24.0f);
        game->update(kStep);
        EXPECT_EQ(counts(game->events()), only(c.shot, 1)) << "one shot, one event";
        // Reloading: no shot and no new event in the next step.
        game->update(kStep);
        EXPECT_EQ(counts(game->events()), only(c.shot, 1));
    }
}

TEST(GameEvents, KillsWavesLivesAndTheEndOfTheGame)
{
    auto game = startGame({"SE"});
    game->nextWave();
    EXPECT_EQ(counts(game->events()), only(GameEvent::WaveStarted, 1));
    game->events().clear();
    EXPECT_EQ(counts(game->events()), only(GameEvent::WaveStarted, 0));
    // The enemies below are the test's own: the wave goes.
    ASSERT_TRUE(game->newGame(game->map()));

    // A kill: an enemy brought to no hit points and not at the end.
    auto victim = addEnemyAt(*game, 24.0f, 24.0f, 50);
    victim->setHp(0);
    game->update(kStep);
    EXPECT_EQ(counts(game->events()), only(GameEvent::Kill, 1));
    game->events().clear();

    // Ten arrivals cost the ten lives and end the game once; the eleventh takes nothing.
    std::vector<std::uint32_t> lost, over;
    for (int i = 0; i < 11; ++i) {
        addEnemyAt(*game, 24.0f, 24.0f, 50)->setSpeed(120.0f);
        for (int step = 0; step < 40 && !game->enemies().empty(); ++step) {
            game->update(kStep);
        }
        lost.push_back(game->events().count(GameEvent::LifeLost));
        over.push_back(game->events().count(GameEvent::GameOver));
    }
    EXPECT_EQ(lost, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10}));
    EXPECT_EQ(over, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(game->events().count(GameEvent::Kill), 0u);

    // A new game can end again.
    ASSERT_TRUE(game->newGame(game->map()));
    game->events().clear();
    for (int i = 0; i < 14; ++i) {
        addEnemyAt(*game, 24.0f, 24.0f, 50)->setSpeed(120.0f);
    }
    for (int step = 0; step < 40 && !game->enemies().empty(); ++step) {
        game->update(kStep);
    }
    EXPECT_EQ(game->events().count(GameEvent::LifeLost), 10u);
    EXPECT_EQ(game->events().count(GameEvent::GameOver), 1u);
}
