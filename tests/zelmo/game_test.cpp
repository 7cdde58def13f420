/*
 * Plays whole games through the public interface of Game and checks cash, lives, waves, towers and
 * enemies after a known number of fixed steps. Building, upgrading and selling change the cash at
 * once, while releases, shots, arrivals, rewards and the removal of sold towers happen inside
 * update(). Many checks therefore depend on the exact update in which something happens. Enemies
 * come either from a wave or straight from the fixture, which lets a test choose their place, hit
 * points and reward.
 */
#include "gamefixture.hpp"

#include "vek/core/resexception.hpp"
#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/towerbasiclaser.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using zelmo::cmn::Game;
using zelmo::test::addEnemyAt;
using zelmo::test::kStep;
using zelmo::test::startGame;

namespace {

// Start at the left of row 0, end at the right; rows 1 and 2 take towers.
const std::vector<std::string> kField = {"S....E", "######", "######"};

// Starting a wave prints a line, which is swallowed here to keep the test output readable. Google
// Test allows only one stdout capture at a time, so do not call this while another is running.
void quietNextWave(Game& game)
{
    testing::internal::CaptureStdout();
    game.nextWave();
    testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Game, NewGameStartsFromTheSameFigures)
{
    auto game = startGame(kField);
    EXPECT_EQ(game->cash(), 100u);
    EXPECT_EQ(game->lives(), 10);
    EXPECT_EQ(game->waveNumber(), 0);
    EXPECT_TRUE(game->canStartWave());
    EXPECT_FALSE(game->hasStarted());
    EXPECT_FALSE(game->isGameOver());
    ASSERT_TRUE(game->buildTower(game->towerKinds()[0], 1, 1));
    quietNextWave(*game);
    // The first update after the start of a wave already releases an enemy, so there is something
    // for the second game to clear.
    game->update(kStep);
    EXPECT_FALSE(game->enemies().empty());

    // A second game on the same map: towers, waves and enemies of the first are gone.
    ASSERT_TRUE(game->newGame(game->map()));
    EXPECT_EQ(game->cash(), 100u);
    EXPECT_EQ(game->lives(), 10);
    EXPECT_EQ(game->waveNumber(), 0);
    EXPECT_TRUE(game->waves().empty());
    EXPECT_TRUE(game->enemies().empty());
    EXPECT_FALSE(game->hasStarted());
    EXPECT_FALSE(game->map()->towerAtTile(1, 1));
    // Without a picture the icons are black squares of a tile's size.
    for (const auto& kind : game->towerKinds()) {
        ASSERT_TRUE(kind.icon);
        EXPECT_EQ(kind.icon->getSize(), sf::Vector2u(48, 48));
        EXPECT_EQ(kind.icon->getPixel(10, 10), sf::Color(0, 0, 0, 255));
    }
}

TEST(Game, WithoutAMapNewGameFailsAndTheMapCannotBeUsed)
{
    // A game without a map has no cash either. Its map pointer is null, and using it throws
    // instead of crashing.
    Game game;
    EXPECT_FALSE(game.newGame(vek::core::CheckedPtr<zelmo::cmn::Map>()));
    EXPECT_FALSE(game.map());
    EXPECT_THROW(game.update(kStep), vek::cmn::ResException);
    // Building with no cash is refused before the map is needed.
    EXPECT_FALSE(game.buildTower(game.towerKinds()[0], 0, 0));
    // Written out instead of using EXPECT_THROW because the text of the exception is checked too.
    try {
        game.addEnemy(std::make_shared<zelmo::cmn::Enemy>());
        FAIL() << "no exception";
    } catch (const vek::cmn::ResException& e) {
        EXPECT_STREQ(e.what(), "CheckedPtr: Null pointer dereferenced.");
    }
}

TEST(Game, BuildingChargesThePriceUntilTheCashRunsOut)
{
    auto game = startGame(kField);
    const auto& basic = game->towerKinds()[0];
    // The basic tower costs 50, so 100 pays for exactly two, and the third is refused on a tile
    // that is otherwise free.
    EXPECT_TRUE(game->buildTower(basic, 1, 1));
    EXPECT_TRUE(game->buildTower(basic, 2, 1));
    EXPECT_EQ(game->cash(), 0u);
    EXPECT_FALSE(game->buildTower(basic, 3, 1));
    EXPECT_EQ(game->cash(), 0u);
    EXPECT_FALSE(game->map()->towerAtTile(3, 1));
}

TEST(Game, RefusedBuildsChargeNothing)
{
    auto game = startGame(kField);
    ASSERT_TRUE(game->buildTower(game->towerKinds()[0], 1, 1));
    // 50 is left, just enough for another basic tower, so the first four cases can fail only
    // because of the tile. Columns run from 0 to 5, which puts 6 just outside. The last case has a
    // free tile, and there the price decides.
    const struct
    {
        const char* name;
        int kind, x, y;
    } cases[] = {{"walkable", 0, 2, 0},
                 {"occupied", 0, 1, 1},
                 {"outside", 0, 6, 1},
                 {"negative", 0, -1, 1},
                 {"too dear", 3, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(game->buildTower(game->towerKinds()[static_cast<std::size_t>(c.kind)], c.x, c.y));
        EXPECT_EQ(game->cash(), 50u);
    }
    // A copy of the basic kind that is affordable and aimed at a free tile, so that only the
    // unknown kind number can cause the refusal.
    zelmo::cmn::TowerKind unknown = game->towerKinds()[0];
    unknown.kind = 7;
    EXPECT_FALSE(game->buildTower(unknown, 2, 2));
    EXPECT_EQ(game->cash(), 50u);
}

TEST(Game, UpgradeThenSellReturnsHalfOfEverythingSpentOnce)
{
    auto game = startGame(kField);
    ASSERT_TRUE(game->buildTower(game->towerKinds()[0], 1, 1));
    const auto tower = game->map()->towerAtTile(1, 1);
    EXPECT_FALSE(game->upgradeTower(tower));  // 62 > 50
    EXPECT_EQ(tower->level(), 1);
    // One hit kills this enemy, and its reward lifts the cash from 50 to 62, exactly the price of
    // the upgrade.
    addEnemyAt(*game, 100.0f, 24.0f, 1)->setReward(12);
    game->update(kStep);
    ASSERT_EQ(game->cash(), 62u);
    EXPECT_TRUE(game->upgradeTower(tower));
    EXPECT_EQ(game->cash(), 0u);
    EXPECT_EQ(tower->level(), 2);

    game->sellTower(tower);
    // Half of the price and the upgrade together: (50 + 62) / 2 = 56.
    EXPECT_EQ(game->cash(), 56u);
    // The tower is still on the map at this point, so a second sale is possible to ask for but
    // must pay nothing.
    game->sellTower(tower);
    EXPECT_EQ(game->cash(), 56u);
    // It stands until the next update, which removes it before it can fire again.
    EXPECT_EQ(game->map()->towerAtTile(1, 1), tower);
    const auto enemy = addEnemyAt(*game, 100.0f, 24.0f, 1000);
    game->update(kStep);
    EXPECT_FALSE(game->map()->towerAtTile(1, 1));
    EXPECT_EQ(enemy->hp(), 1000);
    // The removal also frees the tile for a new tower.
    EXPECT_TRUE(game->map()->canBuildTower(1, 1));
}

TEST(Game, TwoWavesAtOnceReleaseTogether)
{
    auto game = startGame({std::string("S") + std::string(60, '.') + "E"});
    quietNextWave(*game);
    EXPECT_FALSE(game->canStartWave());
    EXPECT_TRUE(game->hasStarted());
    game->update(kStep);
    // The second wave starts one step after the first, while that one still has 29 enemies to
    // release.
    quietNextWave(*game);
    EXPECT_EQ(game->waves().size(), 2u);
    EXPECT_EQ(game->waveNumber(), 2);
    game->update(kStep);
    ASSERT_EQ(game->enemies().size(), 2u);
    EXPECT_EQ(game->enemies()[0]->hp(), 55);
    EXPECT_EQ(game->enemies()[1]->hp(), 70);
    // This makes 32 steps in all. The first wave releases in steps 1 and 31, the second in steps 2
    // and 32, so each has sent out two of its thirty.
    for (int step = 0; step < 30; ++step) {
        game->update(kStep);
    }
    EXPECT_EQ(game->waves()[0]->remaining(), 28);
    EXPECT_EQ(game->waves()[1]->remaining(), 28);
    EXPECT_EQ(game->enemies().size(), 4u);
}

TEST(Game, TenthArrivalEndsTheGameAndLivesStayAtZero)
{
    auto game = startGame({"SE"});
    std::vector<int> lives;
    for (int i = 0; i < 11; ++i) {
        addEnemyAt(*game, 24.0f, 24.0f, 50)->setSpeed(120.0f);
        // From 24 the enemy needs 25 steps of 2 pixels to get past the end tile's middle at 72 and
        // arrives in the next one, so 40 steps are enough.
        for (int step = 0; step < 40 && !game->enemies().empty(); ++step) {
            game->update(kStep);
        }
        lives.push_back(game->lives());
    }
    EXPECT_EQ(lives, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}));
    EXPECT_TRUE(game->isGameOver());
    EXPECT_FALSE(game->canStartWave());
    // Enemies that arrive pay no reward.
    EXPECT_EQ(game->cash(), 100u);
}

TEST(Game, ArrivalsInOneStepBeyondTheLastLifeStopAtZero)
{
    auto game = startGame({"S...", "...."});  // no end: every enemy arrives in its first step
    for (int i = 0; i < 14; ++i) {
        addEnemyAt(*game, 24.0f, 24.0f, 50);
    }
    // Fourteen arrivals meet ten lives within a single update, so the count has to stop at 0
    // during the step, not only between steps.
    game->update(kStep);
    EXPECT_EQ(game->lives(), 0);
    EXPECT_TRUE(game->enemies().empty());
}

TEST(Game, KillsPayTheRewardAndTheWaveBonusComesOneUpdateLater)
{
    auto game = startGame(kField);
    // A tower of huge damage next to the start kills every enemy in its first step.
    zelmo::cmn::TowerKind killer = game->towerKinds()[0];
    killer.damage = 100000;
    killer.price = 0;
    auto tower = std::make_shared<zelmo::cmn::TowerBasicLaser>(killer);
    // Placed directly on the map, because buildTower() is the way that goes through the cash.
    ASSERT_TRUE(game->map()->placeTower(0, 1, tower));
    quietNextWave(*game);
    std::uint64_t cash = game->cash();
    int step = 0;
    // The thirty releases take 871 steps; the limit of 2000 only keeps a failing test from running
    // forever.
    for (; step < 2000 && !game->waves().front()->isFinished(); ++step) {
        game->update(kStep);
    }
    ASSERT_TRUE(game->waves().front()->isFinished());
    EXPECT_EQ(tower->kills(), 30);
    // Each enemy of wave 1 is worth 1. The bonus of 10 is not in yet, although the wave is already
    // finished.
    EXPECT_EQ(game->cash(), cash + 30);
    EXPECT_EQ(game->lives(), 10);
    // The wave saw its last enemy alive in the update that removed it; the next one pays.
    ASSERT_EQ(game->waves().size(), 1u);
    game->update(kStep);
    EXPECT_TRUE(game->waves().empty());
    EXPECT_EQ(game->cash(), cash + 30 + 10);
    EXPECT_TRUE(game->canStartWave());
}

TEST(Game, EnemyKilledAtZeroStillWalksAndMayArriveInstead)
{
    auto game = startGame({"S.E", "###"});
    auto enemy = addEnemyAt(*game, 24.0f, 24.0f, 1);
    enemy->setReward(5);
    game->update(kStep);
    // Walk it up to the end tile's middle, then let a hit bring it to 0 just before it enters.
    for (int step = 0; step < 200 && enemy->tileX() != 1; ++step) {
        game->update(kStep);
    }
    // Half a pixel past the middle of column 2 (96 + 24 = 120), while the enemy's current tile is
    // still column 1. The next update therefore moves it onto the end tile.
    enemy->setPosition(2 * 48 + 24.5f, 24.0f);
    enemy->setHp(0);
    const std::uint64_t cash = game->cash();
    game->update(kStep);
    // Arrival wins over the kill: a life is lost, and the reward of 5 is not paid.
    EXPECT_TRUE(game->enemies().empty());
    EXPECT_EQ(game->lives(), 9);
    EXPECT_EQ(game->cash(), cash);
}

TEST(Game, MapWithoutStartTilesReleasesNothingAndStillPaysTheBonus)
{
    auto game = startGame({"....E", "#####"});
    quietNextWave(*game);
    int steps = 0;
    // A release attempt uses up one of the wave's thirty enemies even when there is no start tile
    // to put it on; otherwise the wave would never end.
    while (!game->waves().empty() && steps < 2000) {
        game->update(kStep);
        ++steps;
        EXPECT_TRUE(game->enemies().empty());
    }
    EXPECT_TRUE(game->waves().empty());
    // The thirtieth release attempt comes in step 871; the wave is found finished in the same
    // update, since it released nothing that could still be alive.
    EXPECT_EQ(steps, 871);
    EXPECT_EQ(game->cash(), 110u);
}

TEST(Game, SameStepsGiveTheSameResultBitForBit)
{
    // Each call builds its own game, so nothing carries over from one run to the next. The two
    // towers use up all the cash and stand on both sides of the path where it leads down through
    // column 1.
    const auto run = [] {
        auto game = startGame({"S........", "#.#######", "#.......E"});
        game->buildTower(game->towerKinds()[0], 0, 1);
        game->buildTower(game->towerKinds()[0], 2, 1);
        quietNextWave(*game);
        std::vector<float> trace;
        for (int step = 0; step < 600; ++step) {
            game->update(kStep);
            for (const auto& enemy : game->enemies()) {
                trace.push_back(enemy->x());
                trace.push_back(enemy->y());
                trace.push_back(static_cast<float>(enemy->hp()));
            }
        }
        // The cash at the end also catches a difference in the rewards paid.
        trace.push_back(static_cast<float>(game->cash()));
        return trace;
    };
    // The floats are compared exactly, with no tolerance. An enemy more or less at any step
    // changes the length of the trace and fails as well.
    EXPECT_EQ(run(), run());
}
