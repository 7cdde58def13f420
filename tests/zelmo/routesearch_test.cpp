#include "maptext.hpp"

#include "zelmo/libzelmo-common/map.hpp"
#include "zelmo/libzelmo-common/routesearch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zelmo::cmn::Map;
using zelmo::test::arrows;
using zelmo::test::kStandardDefs;
using zelmo::test::loadRows;

namespace {

const std::string kExtraDefs = std::string(kStandardDefs) + R"(<def id="B" passable="1" start="1" end="1"/>
<def id="X" passable="0" start="1"/>
<def id="Z" passable="0" end="1"/>
)";

// Follows the directions from a tile; returns the number of steps and where the walk stopped.
int walk(const Map& map, sf::Vector2i from, sf::Vector2i& stop)
{
    int steps = 0;
    sf::Vector2i at = from;
    for (sf::Vector2i d = map.direction(at.x, at.y); d != sf::Vector2i(0, 0) && steps < 10000;
         d = map.direction(at.x, at.y)) {
        at += d;
        ++steps;
    }
    stop = at;
    return steps;
}

}  // namespace

TEST(RouteSearch, OneWideCorridorPointsAlongItself)
{
    const auto map = loadRows({"S..#", "#.##", "#..E"});
    ASSERT_TRUE(map);
    // The dead end at (2, 0) is off the route and keeps (0, 0), as does the end tile.
    EXPECT_EQ(arrows(*map), (std::vector<std::string>{">v00", "0v00", "0>>0"}));
}

TEST(RouteSearch, ChoosesTheEndNearerAlongTheWalkableTiles)
{
    // The end at (2, 0) is two tiles away as the crow flies but twelve steps along the walkable
    // tiles; the one at (0, 4) is four steps away.
    const auto map = loadRows({"S#E...", ".####.", "......", ".#####", "E#####"});
    ASSERT_TRUE(map);
    sf::Vector2i stop;
    const int steps = walk(*map, {0, 0}, stop);
    EXPECT_EQ(stop, sf::Vector2i(0, 4));
    EXPECT_EQ(steps, 4);
}

TEST(RouteSearch, NoReachableEndWritesNothing)
{
    const struct
    {
        const char* name;
        std::vector<std::string> rows;
    } cases[] = {
        {"no end", {"S...", "...."}},
        {"enclosed end", {"S..#.", "...#E", "....#"}},
        {"start is also the end", {"B...", "...."}},
        {"blocked end next to the start", {"SZ..", "...."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto map = loadRows(c.rows, kExtraDefs);
        ASSERT_TRUE(map);
        for (const std::string& row : arrows(*map)) {
            EXPECT_EQ(row, std::string(row.size(), '0'));
        }
    }
}

TEST(RouteSearch, BlockedStartStillStartsASearch)
{
    const auto map = loadRows({"X..E"}, kExtraDefs);
    ASSERT_TRUE(map);
    EXPECT_EQ(arrows(*map), std::vector<std::string>{">>>0"});
}

TEST(RouteSearch, BlockedEndIsReachedOnlyAsTheStartItself)
{
    const std::string defs = kExtraDefs + R"(<def id="Y" passable="0" start="1" end="1"/>)";
    const auto map = loadRows({"Y..Z.E"}, defs);
    ASSERT_TRUE(map);
    EXPECT_EQ(arrows(*map), std::vector<std::string>{"000000"});
}

TEST(RouteSearch, OpenFieldRouteIsAShortestOne)
{
    std::vector<std::string> rows(5, std::string(10, '.'));
    rows[0][0] = 'S';
    rows[4][9] = 'E';
    const auto map = loadRows(rows);
    ASSERT_TRUE(map);
    sf::Vector2i stop;
    EXPECT_EQ(walk(*map, {0, 0}, stop), 13);
    EXPECT_EQ(stop, sf::Vector2i(9, 4));
}

// Routes of several start tiles are written one after another into the same tiles: the later
// route's tiles carry its directions, and the earlier route keeps the tiles it does not share.
TEST(RouteSearch, LaterStartOverwritesSharedTiles)
{
    const auto first = loadRows({"##S##", "E...E", "#####"});
    const auto second = loadRows({"#####", "E...E", "##S##"});
    const auto both = loadRows({"##S##", "E...E", "##S##"});
    ASSERT_TRUE(first && second && both);
    const auto a = arrows(*first);
    const auto b = arrows(*second);
    const auto ab = arrows(*both);
    EXPECT_EQ(a, (std::vector<std::string>{"00v00", "0<<00", "00000"}));
    EXPECT_EQ(b, (std::vector<std::string>{"00000", "0<<00", "00^00"}));
    EXPECT_EQ(ab, (std::vector<std::string>{a[0], b[1], b[2]}));
}

// The expansion budget stops only searches far beyond any real map: a grid where every tile
// starts a search of its own still loads when the searches are short.
TEST(RouteSearch, ManyShortSearchesStayWithinTheBudget)
{
    std::vector<std::string> rows(60, std::string(60, 'S'));
    rows[0][0] = 'E';
    const auto map = loadRows(rows);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->starts().size(), 60u * 60u - 1u);
    sf::Vector2i stop;
    EXPECT_EQ(walk(*map, {59, 59}, stop), 118);
    EXPECT_EQ(stop, sf::Vector2i(0, 0));

    zelmo::cmn::RouteSearch search(*map);
    EXPECT_TRUE(search.run());
    EXPECT_EQ(search.budget(), zelmo::cmn::RouteSearch::kMinBudget);
    EXPECT_LT(search.expansions(), search.budget());
}
