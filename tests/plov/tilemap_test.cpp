#include "support/assertcatcher.hpp"
#include "support/pixels.hpp"
#include "vek/gui/drawcontext.hpp"

#include "plov/libplov-common/tilemap.hpp"
#include "plov/libplov-common/tileset.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <cstdint>
#include <memory>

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

// A large map draws only the tiles the target shows, and those exactly as a full draw would:
// each tile of a 600 x 600 grid is painted with its own column's shade, and the target looks
// at a window far inside the grid.
TEST(TileMap, DrawsTheTilesInViewAsTheWholeGridWouldDrawThem)
{
    constexpr unsigned kTile = 4;
    sf::Image sheet;
    sheet.create(kTile * 8, kTile);
    for (unsigned x = 0; x < sheet.getSize().x; ++x) {
        for (unsigned y = 0; y < kTile; ++y) {
            sheet.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(x / kTile * 30), 100, 200));
        }
    }
    auto texture = std::make_shared<sf::Texture>();
    ASSERT_TRUE(texture->loadFromImage(sheet));
    auto tileset = std::make_shared<Tileset>();
    tileset->setTileSize(kTile, kTile);
    tileset->setTexture(texture);
    TileMap map;
    map.resize(600, 600);
    for (std::size_t x = 0; x < 600; ++x) {
        for (std::size_t y = 0; y < 600; ++y) {
            map.setTile(x, y, TileCell{static_cast<std::uint16_t>((x + y) % 8), 0});
        }
    }
    map.setTileset(tileset);

    sf::RenderTexture target;
    ASSERT_TRUE(target.create(64, 48));
    const sf::FloatRect views[] = {
        {0, 0, 64, 48}, {1000, 1200, 64, 48}, {2370, 2370, 64, 48}, {1001.25f, 3.25f, 64, 48}};
    for (const sf::FloatRect& view : views) {
        SCOPED_TRACE(testing::Message() << view.left << ", " << view.top);
        target.setView(sf::View(view));
        target.clear(sf::Color::Black);
        vek::gui::DrawContext context(target);
        map.draw(context);
        const sf::Image image = zelmo::test::snapshot(target);
        // Pixel (px, py) of the target shows GUI point (left + px, top + py): the tile there.
        for (unsigned py = 0; py < 48; py += 5) {
            for (unsigned px = 0; px < 64; px += 5) {
                const float gx = view.left + static_cast<float>(px) + 0.5f;
                const float gy = view.top + static_cast<float>(py) + 0.5f;
                const auto tx = static_cast<std::size_t>(gx / kTile);
                const auto ty = static_cast<std::size_t>(gy / kTile);
                const sf::Color expected =
                    tx < 600 && ty < 600 ? sf::Color(static_cast<sf::Uint8>((tx + ty) % 8 * 30), 100, 200)
                                         : sf::Color::Black;
                ASSERT_EQ(image.getPixel(px, py), expected) << px << ", " << py;
            }
        }
    }
}
