#include "support/assertcatcher.hpp"

#include "plov/libplov-common/tilemap.hpp"
#include "plov/libplov-common/tileset.hpp"

#include <gtest/gtest.h>

using plov::cmn::TileCell;
using plov::cmn::TileMap;
using plov::cmn::Tileset;

TEST(TileMap, ResizeKeepsColumnsOfCellsAndNewCellsAreZero)
{
    TileMap map;
    map.resize(3, 2);
    EXPECT_EQ(map.columns(), 3u);
    EXPECT_EQ(map.rows(), 2u);
    map.setTile(2, 1, TileCell{5, 7});
    EXPECT_EQ(map.tile(2, 1).tileX, 5);
    EXPECT_EQ(map.tile(2, 1).tileY, 7);
    EXPECT_EQ(map.tile(1, 1).tileX, 0);
    map.resize(4, 3);
    EXPECT_EQ(map.tile(2, 1).tileX, 5);
    EXPECT_EQ(map.tile(3, 2).tileY, 0);
}

TEST(TileMap, SetTileOutsideTheGridIsAProgrammingError)
{
    zelmo::test::AssertCatcher catcher;
    TileMap map;
    map.resize(3, 2);
    const struct
    {
        std::size_t x, y;
        const char* expression;
    } cases[] = {
        {3, 0, "_x < m_map2d.size()"}, {0, 2, "_y < m_map2d[_x].size()"}, {99, 99, "_x < m_map2d.size()"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        try {
            map.setTile(c.x, c.y, TileCell{1, 1});
            ADD_FAILURE() << "no assertion";
        } catch (const zelmo::test::AssertionThrown& e) {
            EXPECT_EQ(e.failure.expression, c.expression);
            EXPECT_EQ(e.failure.unit, "libplov-common/tilemap");
        }
    }
}

// A sprite's quad takes the tile's full edges; a grid cell's stays half a texel inside them, so
// that a stretched grid never samples the neighbouring tile.
TEST(Tileset, QuadsCutTheTileOutOfTheTexture)
{
    Tileset tileset;
    tileset.setTileSize(48, 56);
    sf::Vertex sprite[4];
    tileset.quad(sprite, 10.0f, 20.0f, 2, 3);
    sf::VertexArray grid(sf::Quads);
    tileset.appendGridQuad(grid, 10.0f, 20.0f, 2, 3);
    ASSERT_EQ(grid.getVertexCount(), 4u);
    const sf::Vector2f positions[] = {{10, 20}, {58, 20}, {58, 76}, {10, 76}};
    const sf::Vector2f spriteCoords[] = {{96, 168}, {144, 168}, {144, 224}, {96, 224}};
    const sf::Vector2f gridCoords[] = {{96.5f, 168.5f}, {143.5f, 168.5f}, {143.5f, 223.5f}, {96.5f, 223.5f}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sprite[i].position, positions[i]);
        EXPECT_EQ(grid[i].position, positions[i]);
        EXPECT_EQ(sprite[i].texCoords, spriteCoords[i]);
        EXPECT_EQ(grid[i].texCoords, gridCoords[i]);
        EXPECT_EQ(sprite[i].color, sf::Color::White);
        EXPECT_EQ(grid[i].color, sf::Color::White);
    }
}
