/*
 * Pins the economy, upgrade, damage and targeting rules of towers to exact figures, so that a
 * change in rounding or order shows up. The shop table and factory of Game supply towers whose
 * upgrades are followed level by level; plain Tower objects built from a hand-made kind isolate
 * the damage and kill rules. Kills link the two halves of a hit: hit() raises the count,
 * damageBonus() derives extra damage from it, and later hits deal that extra. The last tests place
 * enemies in a started game and check whom findTarget and enemiesInRange choose, and what a whole
 * update step pays.
 */
#include "gamefixture.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/tower.hpp"
#include "zelmo/libzelmo-common/towerbasiclaser.hpp"
#include "zelmo/libzelmo-common/towerchainlaser.hpp"
#include "zelmo/libzelmo-common/towerslow.hpp"
#include "zelmo/libzelmo-common/towersplash.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

using zelmo::cmn::Enemy;
using zelmo::cmn::Game;
using zelmo::cmn::Tower;
using zelmo::cmn::TowerKind;
using zelmo::test::addEnemyAt;
using zelmo::test::enemyAt;
using zelmo::test::kStep;
using zelmo::test::startGame;

namespace {

// Only damage varies between callers; the other figures are fixed, so a result can depend on
// nothing else.
TowerKind kindWithDamage(int damage)
{
    TowerKind kind;
    kind.damage = damage;
    kind.price = 50;
    kind.range = 100;
    kind.reloadMs = 100;
    return kind;
}

// Kills enemies of one hit point until the tower has the given number of kills.
void killUntil(Tower& tower, std::int64_t kills)
{
    // Each pass must add a kill, so the tower needs a damage of at least 1 or the loop never ends.
    // A fresh victim per hit keeps the count at one kill per enemy.
    while (tower.kills() < kills) {
        Enemy victim;
        victim.setHp(1);
        tower.hit(victim);
    }
}

}  // namespace

TEST(Tower, ShopTableAndFactory)
{
    Game game;
    const auto& kinds = game.towerKinds();
    ASSERT_EQ(kinds.size(), 4u);
    const struct
    {
        // The tile columns 1, 6, 7, 8 do not follow the kind indexes 0 to 3, so one cannot be
        // computed from the other.
        int damage, price, range, reloadMs, tileX;
        const wchar_t* name;
    } rows[] = {{4, 50, 150, 100, 1, L"Prosta wieża laserowa"},
                {12, 90, 140, 320, 6, L"Łańcuchowa wieża laserowa"},
                {60, 125, 100, 1500, 7, L"Wieża spowalniająca"},
                {40, 175, 110, 640, 8, L"Wieża wybuchowa"}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const TowerKind& kind = kinds[static_cast<std::size_t>(k)];
        EXPECT_EQ(kind.kind, k);
        EXPECT_EQ(kind.damage, rows[k].damage);
        EXPECT_EQ(kind.price, rows[k].price);
        EXPECT_EQ(kind.range, rows[k].range);
        EXPECT_EQ(kind.reloadMs, rows[k].reloadMs);
        EXPECT_EQ(kind.tileX, rows[k].tileX);
        EXPECT_EQ(kind.tileY, 0);
        EXPECT_EQ(kind.name, rows[k].name);
        EXPECT_FALSE(kind.description.empty());
        EXPECT_FALSE(kind.icon);

        const auto tower = game.createTower(k);
        ASSERT_TRUE(tower);
        EXPECT_EQ(tower->damage(), kind.damage);
        EXPECT_EQ(tower->range(), kind.range);
        EXPECT_EQ(tower->reloadMs(), kind.reloadMs);
        EXPECT_EQ(tower->tileX(), kind.tileX);
        EXPECT_EQ(tower->basePrice(), kind.price);
        EXPECT_EQ(tower->totalSpent(), kind.price);
        EXPECT_EQ(tower->x(), 0.0f);
        EXPECT_FALSE(tower->tileset());
    }
    // The figures above would also match a plain Tower; the casts prove that each index yields its
    // own class, on which its way of firing depends.
    EXPECT_TRUE(std::dynamic_pointer_cast<zelmo::cmn::TowerBasicLaser>(game.createTower(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<zelmo::cmn::TowerChainLaser>(game.createTower(1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<zelmo::cmn::TowerSlow>(game.createTower(2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<zelmo::cmn::TowerSplash>(game.createTower(3)));
    // An index outside the table gives an empty pointer, on the negative side too.
    EXPECT_FALSE(game.createTower(7));
    EXPECT_FALSE(game.createTower(-1));
}

TEST(Tower, NewAndUpgradedBasicLaser)
{
    Game game;
    const auto tower = game.createTower(0);
    EXPECT_EQ(tower->level(), 1);
    EXPECT_EQ(tower->damage(), 4);
    EXPECT_EQ(tower->range(), 150);
    EXPECT_EQ(tower->totalSpent(), 50);
    // Selling returns half of everything spent, upgrades included: 50 gives 25, and 50 + 62 = 112
    // gives 56.
    EXPECT_EQ(tower->sellValue(), 25);
    EXPECT_EQ(tower->upgradeCost(), 62);
    EXPECT_EQ(tower->nextDamage(), 7);
    EXPECT_EQ(tower->nextRange(), 160);
    tower->upgrade();
    EXPECT_EQ(tower->level(), 2);
    EXPECT_EQ(tower->damage(), 7);
    EXPECT_EQ(tower->range(), 160);
    EXPECT_EQ(tower->totalSpent(), 112);
    EXPECT_EQ(tower->sellValue(), 56);
    EXPECT_EQ(tower->upgradeCost(), 78);
    EXPECT_EQ(tower->reloadMs(), 100);
}

TEST(Tower, UpgradeTable)
{
    const struct
    {
        // The costs fit price * 1.25^level, cut to an int only at the end: 50 gives 62.5, 78.125
        // and 97.66, so 62, 78 and 97. Range instead grows by 7% from the already cut value: 150,
        // 160, 171, 182. Compounding it uncut would give 183 in the third row. Damage grows by
        // 75%, also cut: 60, 105, 183.
        int kind, fromLevel, cost, damage, range;
    } rows[] = {{0, 1, 62, 7, 160},    {0, 2, 78, 12, 171},  {0, 3, 97, 21, 182},
                {1, 1, 112, 21, 149},  {1, 2, 140, 36, 159}, {2, 1, 156, 105, 107},
                {2, 2, 195, 183, 114}, {3, 1, 218, 70, 117}, {3, 2, 273, 122, 125}};
    Game game;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind << " from level " << row.fromLevel);
        const auto tower = game.createTower(row.kind);
        // A new tower is at level 1, so reaching fromLevel takes one upgrade fewer than its
        // number.
        for (int level = 1; level < row.fromLevel; ++level) {
            tower->upgrade();
        }
        EXPECT_EQ(tower->upgradeCost(), row.cost);
        const int spentBefore = tower->totalSpent();
        tower->upgrade();
        EXPECT_EQ(tower->level(), row.fromLevel + 1);
        EXPECT_EQ(tower->damage(), row.damage);
        EXPECT_EQ(tower->range(), row.range);
        EXPECT_EQ(tower->totalSpent(), spentBefore + row.cost);
    }
}

TEST(Tower, NextDamageHasAFloorOfOne)
{
    const struct
    {
        // Damage 1 is the case that needs the floor: 1 * 1.75 cuts back to 1, so the rise is
        // forced to one point and gives 2. From 2 on the cut product is already higher, as 3.5
        // gives 3.
        int damage, next;
    } cases[] = {{1, 2}, {2, 3}, {4, 7}, {12, 21}, {60, 105}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        EXPECT_EQ(Tower(kindWithDamage(c.damage)).nextDamage(), c.next);
    }
}

// Without limits, damage grew past int and turned negative after some forty upgrades, and the
// cost conversion overflowed later on; now every figure stops at the largest int.
TEST(Tower, EndlessUpgradesSaturateInsteadOfOverflowing)
{
    Game game;
    const auto tower = game.createTower(0);
    int lastDamage = tower->damage();
    // Range grows slowest: at 7% a step it needs roughly 245 upgrades from 150 to reach the limit,
    // so a much shorter loop would fail the range check below.
    for (int i = 0; i < 300; ++i) {
        tower->upgrade();
        // Equal is allowed because damage stays flat once it has reached the limit.
        ASSERT_GE(tower->damage(), lastDamage) << "upgrade " << i + 1;
        ASSERT_GT(tower->range(), 0);
        ASSERT_GT(tower->upgradeCost(), 0);
        ASSERT_GT(tower->totalSpent(), 0);
        lastDamage = tower->damage();
    }
    EXPECT_EQ(tower->damage(), INT_MAX);
    EXPECT_EQ(tower->range(), INT_MAX);
    EXPECT_EQ(tower->upgradeCost(), INT_MAX);
    EXPECT_EQ(tower->totalSpent(), INT_MAX);

    // A thousand kills make the bonus as large as the damage itself, so damage plus bonus would no
    // longer fit an int. The hit below must still leave exactly 0 hit points.
    killUntil(*tower, 1000);
    EXPECT_EQ(tower->damageBonus(), INT_MAX);
    Enemy tough = *enemyAt(0.0f, 0.0f, INT_MAX);
    tower->hit(tough);
    EXPECT_EQ(tough.hp(), 0);
}

TEST(Tower, DamageBonusThresholds)
{
    const struct
    {
        int damage;
        std::int64_t kills;
        int bonus;
    } cases[] = {{4, 0, 0}, {4, 249, 0}, {4, 250, 1}, {60, 19, 0}, {60, 20, 1}, {60, 39, 1}, {60, 40, 2}};
    // The rows fit 1% of damage per full ten kills, cut to an int. With damage 60, 19 kills count
    // as one ten and give 0.6, so 0; 20 give 1.2, so 1; 40 give 2.4, so 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "damage " << c.damage << ", kills " << c.kills);
        Tower tower(kindWithDamage(c.damage));
        killUntil(tower, c.kills);
        EXPECT_EQ(tower.damageBonus(), c.bonus);
        // With 1000 hit points the enemy survives, so this hit shows the bonus without adding a
        // kill.
        Enemy enemy = *enemyAt(0.0f, 0.0f, 1000);
        tower.hit(enemy);
        EXPECT_EQ(enemy.hp(), 1000 - c.damage - c.bonus);
        EXPECT_EQ(tower.kills(), c.kills);
    }
}

TEST(Tower, HitOnAnEnemyAtZeroStillCountsAKill)
{
    Tower tower(kindWithDamage(10));
    Enemy enemy = *enemyAt(0.0f, 0.0f, 10);
    tower.hit(enemy);
    EXPECT_EQ(enemy.hp(), 0);
    // A kill is counted whenever the enemy is at 0 after the hit, not only when the hit brings it
    // there. The step with two towers below relies on this.
    tower.hit(enemy);
    EXPECT_EQ(enemy.hp(), 0);
    EXPECT_EQ(tower.kills(), 2);
    Enemy sturdy = *enemyAt(0.0f, 0.0f, 11);
    tower.hit(sturdy);
    EXPECT_EQ(sturdy.hp(), 1);
    EXPECT_EQ(tower.kills(), 2);
}

TEST(Tower, TwoTowersKillingOneEnemyInOneStepBothCountItAndItPaysOnce)
{
    auto game = startGame({"#S....E", "#######"});
    ASSERT_TRUE(game->buildTower(game->towerKinds()[0], 1, 1));
    ASSERT_TRUE(game->buildTower(game->towerKinds()[0], 2, 1));
    const auto first = game->map()->towerAtTile(1, 1);
    const auto second = game->map()->towerAtTile(2, 1);
    // Three hit points are fewer than the 4 damage of one laser, so either tower alone would kill
    // it.
    const auto enemy = addEnemyAt(*game, 100.0f, 24.0f, 3);
    enemy->setReward(7);
    // Read after building, so the difference at the end is the reward alone: 7, not 14, though two
    // kills are counted. The dead enemy must stay targetable until both towers have fired.
    const std::uint64_t cash = game->cash();
    game->update(kStep);
    EXPECT_EQ(first->kills(), 1);
    EXPECT_EQ(second->kills(), 1);
    EXPECT_TRUE(game->enemies().empty());
    EXPECT_EQ(game->cash(), cash + 7);
}

TEST(Targeting, FarthestWalkedFirstAndTheEarlierOfEquals)
{
    auto game = startGame({"S....E"});
    const auto a = addEnemyAt(*game, 50.0f, 24.0f, 10, 30.0);
    const auto b = addEnemyAt(*game, 60.0f, 24.0f, 10, 80.0);
    const auto c = addEnemyAt(*game, 70.0f, 24.0f, 10, 80.0);
    // b and c have both walked 80, and b wins because it was added first.
    EXPECT_EQ(game->findTarget(150, 0, 24.0f, 24.0f), b);
    b->setDistance(10.0);
    EXPECT_EQ(game->findTarget(150, 0, 24.0f, 24.0f), c);
    c->setDistance(30.0);
    EXPECT_EQ(game->findTarget(150, 0, 24.0f, 24.0f), a);
    // Walked distances are compared in single precision: these two are equal as floats.
    a->setDistance(100.0);
    // Floats near 100 lie about 0.0000076 apart, so the extra 0.000001 vanishes and the earlier a
    // wins. A comparison in double would choose c.
    c->setDistance(100.000001);
    EXPECT_EQ(game->findTarget(150, 0, 24.0f, 24.0f), a);
}

TEST(Targeting, RangeBoundsAreInclusive)
{
    auto game = startGame({"S....E"});
    const struct
    {
        // Offsets from the tower's centre: (90, 120) is exactly 150 away, which tests the true
        // distance and not each axis. The last column adds a minimum of 12, where 12.0 still
        // counts and 11.9 does not.
        float dx;
        float dy;
        bool inMax;
        bool inMinAndMax;
    } cases[] = {{150.0f, 0.0f, true, true},   {0.0f, -150.0f, true, true}, {90.0f, 120.0f, true, true},
                 {150.5f, 0.0f, false, false}, {12.0f, 0.0f, true, true},   {11.9f, 0.0f, true, false},
                 {0.0f, 0.0f, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        auto enemy = enemyAt(200.0f + c.dx, 300.0f + c.dy);
        game->addEnemy(enemy);
        // Set again after adding, so the offset under test holds whatever position the enemy was
        // given on entry.
        enemy->setPosition(200.0f + c.dx, 300.0f + c.dy);
        EXPECT_EQ(game->findTarget(150, 0, 200.0f, 300.0f) == enemy, c.inMax);
        EXPECT_EQ(game->enemiesInRange(150, 200.0f, 300.0f).size(), c.inMax ? 1u : 0u);
        EXPECT_EQ(game->findTarget(150, 12, 200.0f, 300.0f) == enemy, c.inMinAndMax);
        // Empties the enemy list; otherwise an enemy from an earlier row would be found in the
        // rows that expect none.
        game->newGame(game->map());
    }
}

TEST(Targeting, EnemiesInRangeKeepsListOrder)
{
    auto game = startGame({"S....E"});
    const auto a = addEnemyAt(*game, 10.0f, 0.0f, 10, 5.0);
    const auto far = addEnemyAt(*game, 500.0f, 0.0f, 10, 50.0);
    const auto b = addEnemyAt(*game, 0.0f, 10.0f, 10, 50.0);
    const auto c = addEnemyAt(*game, 3.0f, 4.0f, 10, 1.0);
    // Sorting by walked distance would put b first, and sorting by nearness would put c first, so
    // only the order of adding gives this result.
    EXPECT_EQ(game->enemiesInRange(20, 0.0f, 0.0f), (std::vector<std::shared_ptr<Enemy>>{a, b, c}));
}
