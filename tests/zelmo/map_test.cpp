/*
 * Checks how a Map turns pixels into tiles, which tiles take a tower, and what becomes of towers
 * that are sold or cleared. The tests share one small drawn map of 5 by 3 tiles, loaded anew for
 * each test, so its pixels run from (0, 0) to (239, 143). Towers go in through placeTower, are
 * looked up by pixel or by tile, and leave through updateTowers once marked sold or through
 * clearTowers. The tests hold their own shared pointers, so they can still compare and query a
 * tower that the map has let go.
 */
#include "maptext.hpp"
#include "support/assertcatcher.hpp"

#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"
#include "zelmo/libzelmo-common/tower.hpp"
#include "zelmo/libzelmo-common/zelmotileextension.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using zelmo::cmn::Map;
using zelmo::cmn::TileExtension;
using zelmo::cmn::Tower;
using zelmo::test::loadRows;

namespace {

// Tiles (0, 0) and (1, 0) and the whole of row 2 are blocked; the rest is walkable.
std::shared_ptr<Map> smallMap()
{
    return loadRows({"##..E", "S....", "#####"});
}

std::shared_ptr<Tower> basicTower()
{
    // Built at the first call and kept until the program ends. Making a tower needs no started
    // game, so a const Game without a map is enough.
    static const zelmo::cmn::Game game;
    return game.createTower(zelmo::cmn::TowerKind::kBasicLaser);
}

}  // namespace

TEST(Map, PixelToTileAtTheBorders)
{
    const auto map = smallMap();
    ASSERT_TRUE(map);
    // The grid is 5 * 48 = 240 pixels wide and 3 * 48 = 144 high, so 239 and 143 are the last
    // pixels inside and 240 and 144 the first outside. In C++ -10 / 48 is 0, so division alone
    // would put the negative pixels into column or row 0 instead of giving (-1, -1).
    const struct
    {
        int px, py;
        sf::Vector2i tile;
    } cases[] = {{-10, 5, {-1, -1}},    {5, -1, {-1, -1}},  {0, 0, {0, 0}},          {47, 47, {0, 0}},
                 {48, 47, {1, 0}},      {47, 48, {0, 1}},   {48 * 5, 0, {-1, -1}},   {48 * 5 - 1, 0, {4, 0}},
                 {0, 48 * 3, {-1, -1}}, {239, 143, {4, 2}}, {INT32_MAX, 0, {-1, -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        EXPECT_EQ(map->pixelToTile(c.px, c.py), c.tile);
    }
}

TEST(Map, TowerAtPixelBelongsToTheTileRightOrBelowABorder)
{
    const auto map = smallMap();
    ASSERT_TRUE(map);
    const auto left = basicTower();
    const auto right = basicTower();
    const auto below = basicTower();
    // left and right share the border at x = 48. below stands under the walkable tile (1, 1), so
    // going down at x = 60 passes right, no tower, and below again.
    ASSERT_TRUE(map->placeTower(0, 0, left));
    ASSERT_TRUE(map->placeTower(1, 0, right));
    ASSERT_TRUE(map->placeTower(1, 2, below));
    // A cut of -0.5 to a whole number gives 0 and would find left, so the sign has to count before
    // the fraction is dropped. 1e30 and NaN fit in no int, and converting them to one is undefined
    // in C++; both must come back as no tower.
    const struct
    {
        float px, py;
        std::shared_ptr<Tower> tower;
    } cases[] = {{-0.5f, 10.0f, nullptr}, {10.0f, -0.5f, nullptr},
                 {0.0f, 0.0f, left},      {47.99f, 47.99f, left},
                 {48.0f, 10.0f, right},   {95.99f, 0.0f, right},
                 {96.0f, 0.0f, nullptr},  {60.0f, 48.0f, nullptr},
                 {60.0f, 96.0f, below},   {60.0f, 144.0f, nullptr},
                 {1e30f, 1e30f, nullptr}, {std::numeric_limits<float>::quiet_NaN(), 0.0f, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        EXPECT_EQ(map->towerAt(c.px, c.py), c.tower);
    }
    EXPECT_EQ(map->towerAtTile(1, 0), right);
    EXPECT_FALSE(map->towerAtTile(-1, 0));
    EXPECT_FALSE(map->towerAtTile(5, 0));
}

TEST(Map, PlaceTowerCentresTheTowerAndGivesItTheTileset)
{
    const auto map = smallMap();
    ASSERT_TRUE(map);
    const auto tower = basicTower();
    EXPECT_TRUE(map->canBuildTower(3, 2));
    ASSERT_TRUE(map->placeTower(3, 2, tower));
    // Half a tile is added to the tile's corner: 3 * 48 + 24 = 168 across and 2 * 48 + 24 = 120
    // down.
    EXPECT_EQ(tower->x(), 3 * 48 + 24.0f);
    EXPECT_EQ(tower->y(), 2 * 48 + 24.0f);
    EXPECT_EQ(tower->tileset(), map->tileset());
    EXPECT_EQ(map->towerAtTile(3, 2), tower);
    // The same tile was free a few lines up; the tower itself now closes it.
    EXPECT_FALSE(map->canBuildTower(3, 2));
}

TEST(Map, PlaceTowerRefusesWalkableOccupiedAndOutsideTiles)
{
    const auto map = smallMap();
    ASSERT_TRUE(map);
    const auto occupant = basicTower();
    ASSERT_TRUE(map->placeTower(0, 2, occupant));
    // The first three tiles are inside the grid but passable, the fourth is blocked but taken, and
    // the last three lie one step outside, where there is no tile to ask.
    const struct
    {
        const char* name;
        int x, y;
    } cases[] = {{"walkable", 2, 0},
                 {"start", 0, 1},
                 {"end", 4, 0},
                 {"occupied", 0, 2},
                 {"left of the grid", -1, 0},
                 {"right of the grid", 5, 0},
                 {"below the grid", 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tower = basicTower();
        EXPECT_FALSE(map->canBuildTower(c.x, c.y));
        EXPECT_FALSE(map->placeTower(c.x, c.y, tower));
        // A refused tower must come back unchanged, so placeTower has to decide before it sets the
        // position or the tileset.
        EXPECT_EQ(tower->x(), 0.0f);
        EXPECT_FALSE(tower->tileset());
    }
    EXPECT_EQ(map->towerAtTile(0, 2), occupant);
    EXPECT_FALSE(map->towerAtTile(2, 0));
    // Tile (1, 2) is blocked and free, so the null pointer is the only ground for refusing here.
    EXPECT_FALSE(map->placeTower(1, 2, nullptr));
}

TEST(Map, SettingATowerWhereNoneMayStandIsAProgrammingError)
{
    // Has to exist before the first setTower: the failed assertion then arrives as an
    // AssertionThrown that the test can catch and read.
    zelmo::test::AssertCatcher catcher;
    TileExtension walkable;
    walkable.setPassable(true);
    try {
        walkable.setTower(basicTower());
        FAIL() << "no assertion";
    } catch (const zelmo::test::AssertionThrown& e) {
        EXPECT_EQ(e.failure.expression, "canBuildTower()");
        EXPECT_EQ(e.failure.unit, "libzelmo-common/zelmotileextension");
    }
    // A new extension is not passable, so the first tower is accepted and only the second, on the
    // occupied tile, trips the assertion.
    TileExtension blocked;
    blocked.setTower(basicTower());
    EXPECT_THROW(blocked.setTower(basicTower()), zelmo::test::AssertionThrown);
}

TEST(Map, UpdateTowersDropsSoldTowersBeforeTheyActAndClearTowersEmptiesAll)
{
    const auto map = smallMap();
    ASSERT_TRUE(map);
    zelmo::cmn::Game game;
    ASSERT_TRUE(game.newGame(vek::core::CheckedPtr<Map>(map)));
    const auto kept = game.createTower(zelmo::cmn::TowerKind::kBasicLaser);
    const auto sold = game.createTower(zelmo::cmn::TowerKind::kBasicLaser);
    ASSERT_TRUE(map->placeTower(0, 0, kept));
    ASSERT_TRUE(map->placeTower(1, 0, sold));
    sold->markSold();
    // The sold tower leaves its tile in this call, which makes the tile free to build on again,
    // while its neighbour stays.
    map->updateTowers(0.1f, game);
    EXPECT_FALSE(map->towerAtTile(1, 0));
    EXPECT_TRUE(map->canBuildTower(1, 0));
    EXPECT_EQ(map->towerAtTile(0, 0), kept);
    map->clearTowers();
    EXPECT_FALSE(map->towerAtTile(0, 0));
    // The object lives on for whoever still holds it.
    EXPECT_EQ(kept->level(), 1);
}

// Towers are found for updating and clearing wherever and in whatever order they were built,
// also on a tile whose sold tower has just left it.
TEST(Map, TowersBuiltInAnyOrderOrOnAFreedTileAreUpdatedAndCleared)
{
    const auto map = smallMap();
    ASSERT_TRUE(map);
    zelmo::cmn::Game game;
    ASSERT_TRUE(game.newGame(vek::core::CheckedPtr<Map>(map)));
    const auto right = game.createTower(zelmo::cmn::TowerKind::kBasicLaser);
    const auto left = game.createTower(zelmo::cmn::TowerKind::kBasicLaser);
    const auto first = game.createTower(zelmo::cmn::TowerKind::kBasicLaser);
    // The order is (1, 0), (0, 0), (0, 2), sorted neither by column nor by row, so bookkeeping
    // that counts on building order would show up below.
    ASSERT_TRUE(map->placeTower(1, 0, right));
    ASSERT_TRUE(map->placeTower(0, 0, left));
    ASSERT_TRUE(map->placeTower(0, 2, first));
    first->markSold();
    map->updateTowers(0.1f, game);
    EXPECT_FALSE(map->towerAtTile(0, 2));

    const auto second = game.createTower(zelmo::cmn::TowerKind::kBasicLaser);
    ASSERT_TRUE(map->placeTower(0, 2, second));
    // Runs with second on the tile that first has just left. If anything remembered of the sold
    // tower were applied to the tile again, second would vanish here.
    map->updateTowers(0.1f, game);
    EXPECT_EQ(map->towerAtTile(0, 2), second);
    EXPECT_EQ(map->towerAtTile(0, 0), left);
    EXPECT_EQ(map->towerAtTile(1, 0), right);
    left->markSold();
    map->updateTowers(0.1f, game);
    EXPECT_FALSE(map->towerAtTile(0, 0));

    map->clearTowers();
    // The two tiles still occupied before clearTowers: right on (1, 0) and second on (0, 2).
    for (const sf::Vector2i tile : {sf::Vector2i(1, 0), sf::Vector2i(0, 2)}) {
        EXPECT_FALSE(map->towerAtTile(tile.x, tile.y));
        EXPECT_TRUE(map->canBuildTower(tile.x, tile.y));
    }
}
