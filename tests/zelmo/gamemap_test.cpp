// The map the game ships with, read by the game's own loader: its size, its route and the
// places it leaves for towers.

#include "zelmo/libzelmo-common/map.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using zelmo::cmn::Map;

namespace {

// The map's source in the source tree.
std::string mapPath()
{
    // ZELMO_SOURCE_DIR has to be defined as a string literal when this is compiled. It becomes a
    // std::string first because + cannot join two plain literals.
    return std::string(ZELMO_SOURCE_DIR) + "/assets/zelmo/zelmo_map.xml";
}

// In pixels. With tiles of 48 pixels, two tiles across and two down give 96 * 96 * 2 = 18432,
// within 150 * 150 = 22500; three across and one down give 23040 and are out of range.
constexpr int kTowerRange = 150;

class GameMap : public ::testing::Test
{
protected:
    // A failed ASSERT in here keeps the test body from running, so the tests can use starts()[0]
    // and ends()[0] without looking for an empty list first.
    void SetUp() override
    {
        ASSERT_TRUE(m_map.loadFromFile(mapPath())) << mapPath();
        ASSERT_EQ(m_map.starts().size(), 1u);
        ASSERT_EQ(m_map.ends().size(), 1u);
        // Walk the route the loader wrote, from the start tile until a tile without direction.
        int x = static_cast<int>(m_map.starts()[0].x);
        int y = static_cast<int>(m_map.starts()[0].y);
        std::set<std::pair<int, int>> seen;
        // insert reports false for a tile already seen, so directions that run in a circle end the
        // walk instead of hanging the test.
        while (seen.insert({x, y}).second) {
            m_route.push_back({x, y});
            const sf::Vector2i step = m_map.direction(x, y);
            // The tile is already in m_route at this point, which is why the end tile is the last
            // element of the route.
            if (step == sf::Vector2i(0, 0)) {
                break;
            }
            x += step.x;
            y += step.y;
        }
    }

    Map m_map;
    std::vector<std::pair<int, int>> m_route;
};

TEST_F(GameMap, FillsThePlayingAreaWithOneStartOnTheEdgeAndOneEnd)
{
    EXPECT_EQ(m_map.width(), 22);
    EXPECT_EQ(m_map.height(), 15);
    const sf::Vector2u start = m_map.starts()[0];
    EXPECT_TRUE(start.x == 0 || start.y == 0 || start.x + 1 == 22u || start.y + 1 == 15u)
        << "start (" << start.x << ", " << start.y << ") is not on the edge";
    EXPECT_NE(start, m_map.ends()[0]);
}

TEST_F(GameMap, RouteLeadsFromTheStartToTheEndOverPassableTiles)
{
    ASSERT_FALSE(m_route.empty());
    const sf::Vector2u end = m_map.ends()[0];
    EXPECT_EQ(m_route.back(), std::make_pair(static_cast<int>(end.x), static_cast<int>(end.y)))
        << "the route stops before the end tile";
    EXPECT_GE(m_route.size(), 60u);
    for (const auto& [x, y] : m_route) {
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(m_map.extension(x, y), nullptr) << x << ", " << y;
        EXPECT_TRUE(m_map.extension(x, y)->isPassable()) << x << ", " << y;
    }
}

TEST_F(GameMap, WalkableTilesFormOneCorridor)
{
    // Any walkable tile beside the route would let a later change to the map open a shortcut.
    const std::set<std::pair<int, int>> onRoute(m_route.begin(), m_route.end());
    for (int x = 0; x < m_map.width(); ++x) {
        for (int y = 0; y < m_map.height(); ++y) {
            if (m_map.extension(x, y)->isPassable()) {
                EXPECT_TRUE(onRoute.count({x, y})) << "walkable tile off the route: " << x << ", " << y;
            }
        }
    }
}

TEST_F(GameMap, LeavesBuildingPlacesWithinReachOfTheRoute)
{
    int buildable = 0;
    for (int x = 0; x < m_map.width(); ++x) {
        for (int y = 0; y < m_map.height(); ++y) {
            if (!m_map.canBuildTower(x, y)) {
                continue;
            }
            for (const auto& [rx, ry] : m_route) {
                const int dx = (rx - x) * zelmo::cmn::kTileSize;
                const int dy = (ry - y) * zelmo::cmn::kTileSize;
                // Corner to corner is as far as centre to centre, since all tiles have the same
                // size. Comparing squares keeps the sum in whole numbers.
                if (dx * dx + dy * dy <= kTowerRange * kTowerRange) {
                    ++buildable;
                    // One route tile in reach is enough; going on would count the same building
                    // place several times.
                    break;
                }
            }
        }
    }
    EXPECT_GE(buildable, 40);
}

TEST_F(GameMap, ShowsNoTowerPictureAsTerrain)
{
    for (int x = 0; x < m_map.width(); ++x) {
        for (int y = 0; y < m_map.height(); ++y) {
            const auto cell = m_map.tile(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            EXPECT_EQ(cell.tileY, 0) << x << ", " << y;
            for (int towerColumn : {1, 6, 7, 8}) {
                EXPECT_NE(cell.tileX, towerColumn) << x << ", " << y;
            }
        }
    }
}

}  // namespace
