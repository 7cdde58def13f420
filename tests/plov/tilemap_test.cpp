#include "support/assertcatcher.hpp"
#include "support/pixels.hpp"
#include "vek/gui/drawcontext.hpp"

#include "plov/libplov-common/tilemap.hpp"
#include "plov/libplov-common/tileset.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <cstdint>
#include <functional>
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

namespace {

constexpr unsigned kSheetTile = 4;

constexpr bool kSeeThroughOddTiles = true;

// Eight tiles in a row, tile i in the shade i * 30 of red; opaque, or the odd tiles wholly
// transparent.
std::shared_ptr<sf::Texture> shadedSheet(bool seeThroughOddTiles = false)
{
    sf::Image sheet;
    sheet.create(kSheetTile * 8, kSheetTile);
    for (unsigned x = 0; x < sheet.getSize().x; ++x) {
        const unsigned tile = x / kSheetTile;
        const auto alpha = static_cast<sf::Uint8>(seeThroughOddTiles && tile % 2 == 1 ? 0 : 255);
        for (unsigned y = 0; y < kSheetTile; ++y) {
            sheet.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(tile * 30), 100, 200, alpha));
        }
    }
    auto texture = std::make_shared<sf::Texture>();
    EXPECT_TRUE(texture->loadFromImage(sheet));
    return texture;
}

// A side x side grid, cell (x, y) showing tile (x + y) % 8, with a tileset of its own.
void fillShaded(TileMap& map, std::size_t side, const std::shared_ptr<sf::Texture>& texture)
{
    auto tileset = std::make_shared<Tileset>();
    tileset->setTileSize(kSheetTile, kSheetTile);
    tileset->setTexture(texture);
    map.resize(side, side);
    for (std::size_t x = 0; x < side; ++x) {
        for (std::size_t y = 0; y < side; ++y) {
            map.setTile(x, y, TileCell{static_cast<std::uint16_t>((x + y) % 8), 0});
        }
    }
    map.setTileset(tileset);
}

sf::Image drawn(const TileMap& map, sf::RenderTexture& target, const sf::FloatRect& view)
{
    target.setView(sf::View(view));
    target.clear(sf::Color::Black);
    vek::gui::DrawContext context(target);
    map.draw(context);
    return zelmo::test::snapshot(target);
}

}  // namespace

// A large map draws only the tiles the target shows, and those exactly as a full draw would:
// each tile of a 600 x 600 grid is painted with its own column's shade, and the target looks
// at a window far inside the grid.
TEST(TileMap, DrawsTheTilesInViewAsTheWholeGridWouldDrawThem)
{
    constexpr unsigned kTile = kSheetTile;
    TileMap map;
    fillShaded(map, 600, shadedSheet());

    sf::RenderTexture target;
    ASSERT_TRUE(target.create(64, 48));
    // A view drawn twice in a row is drawn the second time from the quads kept from the first;
    // the first view comes again after the others.
    const sf::FloatRect views[] = {{0, 0, 64, 48},
                                   {1000, 1200, 64, 48},
                                   {2370, 2370, 64, 48},
                                   {1001.25f, 3.25f, 64, 48},
                                   {1001.25f, 3.25f, 64, 48},
                                   {0, 0, 64, 48}};
    for (const sf::FloatRect& view : views) {
        SCOPED_TRACE(testing::Message() << view.left << ", " << view.top);
        const sf::Image image = drawn(map, target, view);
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

// The quads one draw keeps are not shown again once what they were built from changed: after
// each change the map draws what a map that never drew before draws with the same change.
TEST(TileMap, DrawsWhatChangedSinceItsLastDraw)
{
    const std::shared_ptr<sf::Texture> texture = shadedSheet();
    const struct
    {
        const char* name;
        std::function<void(TileMap&)> change;
    } cases[] = {
        {"a cell in view",
         [](TileMap& map) {
             map.setTile(2, 3, TileCell{7, 0});
         }},
        {"a smaller grid",
         [](TileMap& map) {
             map.resize(3, 2);
         }},
        {"the tileset's tile size",
         [](TileMap& map) {
             map.drawTileset()->setTileSize(kSheetTile * 2, kSheetTile * 2);
         }},
        {"the opacity of the tileset's texture",
         [](TileMap& map) {
             map.drawTileset()->setTexture(shadedSheet(kSeeThroughOddTiles));
         }},
        {"another tileset",
         [&texture](TileMap& map) {
             auto tileset = std::make_shared<Tileset>();
             tileset->setTileSize(kSheetTile, kSheetTile * 2);
             tileset->setTexture(texture);
             map.setTileset(tileset);
         }},
    };
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(40, 32));
    const sf::FloatRect view(0, 0, 40, 32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileMap map;
        fillShaded(map, 10, texture);
        const sf::Image before = drawn(map, target, view);
        c.change(map);
        const sf::Image after = drawn(map, target, view);

        TileMap fresh;
        fillShaded(fresh, 10, texture);
        c.change(fresh);
        EXPECT_TRUE(zelmo::test::samePixels(after, drawn(fresh, target, view)));
        EXPECT_FALSE(zelmo::test::samePixels(after, before));
    }
}

namespace {

// Four tiles of kSheetTile pixels in a row and half a tile more: opaque; opaque but for one
// texel of alpha 254; wholly transparent; translucent (alpha 128).
std::shared_ptr<sf::Texture> mixedSheet()
{
    sf::Image sheet;
    sheet.create(kSheetTile * 4 + kSheetTile / 2, kSheetTile, sf::Color(200, 40, 90, 255));
    for (unsigned y = 0; y < kSheetTile; ++y) {
        for (unsigned x = 0; x < kSheetTile; ++x) {
            sheet.setPixel(kSheetTile * 2 + x, y, sf::Color(0, 0, 0, 0));
            sheet.setPixel(kSheetTile * 3 + x, y, sf::Color(30, 220, 60, 128));
        }
    }
    sheet.setPixel(kSheetTile + 2, 1, sf::Color(200, 40, 90, 254));
    auto texture = std::make_shared<sf::Texture>();
    EXPECT_TRUE(texture->loadFromImage(sheet));
    return texture;
}

}  // namespace

// Only a whole tile whose every texel is opaque counts as opaque; a tile that does not fit in
// the texture, or a tileset without one, has none.
TEST(Tileset, KnowsWhichOfItsTilesAreOpaque)
{
    Tileset tileset;
    tileset.setTileSize(kSheetTile, kSheetTile);
    EXPECT_FALSE(tileset.isOpaque(0, 0)) << "no texture";
    tileset.setTexture(mixedSheet());
    const struct
    {
        int x, y;
        bool opaque;
    } cases[] = {{0, 0, true},  {1, 0, false}, {2, 0, false},  {3, 0, false},
                 {4, 0, false}, {0, 1, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(tileset.isOpaque(c.x, c.y), c.opaque) << c.x << ", " << c.y;
    }

    // Twice as wide, the first tile takes in the one with the translucent texel.
    const std::uint64_t before = tileset.opacityVersion();
    tileset.setTileSize(kSheetTile * 2, kSheetTile);
    EXPECT_NE(tileset.opacityVersion(), before);
    EXPECT_FALSE(tileset.isOpaque(0, 0));
    tileset.setTileSize(kSheetTile / 2, kSheetTile);
    EXPECT_TRUE(tileset.isOpaque(1, 0));
    EXPECT_TRUE(tileset.isOpaque(8, 0)) << "the half tile at the end fits now";
}

// Opaque tiles go out without blending, the others blended: the picture is the one of every
// tile blended over the background, at one pixel a texel and stretched.
TEST(TileMap, DrawsOpaqueAndSeeThroughTilesAsBlendingEveryTileWould)
{
    auto tileset = std::make_shared<Tileset>();
    tileset->setTileSize(kSheetTile, kSheetTile);
    tileset->setTexture(mixedSheet());
    TileMap map;
    map.resize(10, 8);
    sf::VertexArray blended(sf::Quads);
    for (std::size_t x = 0; x < 10; ++x) {
        for (std::size_t y = 0; y < 8; ++y) {
            const auto tile = static_cast<std::uint16_t>((x * 3 + y) % 4);
            map.setTile(x, y, TileCell{tile, 0});
            tileset->appendGridQuad(blended, static_cast<float>(x * kSheetTile),
                                    static_cast<float>(y * kSheetTile), tile, 0);
        }
    }
    map.setTileset(tileset);

    sf::RenderTexture target;
    ASSERT_TRUE(target.create(40, 32));
    const sf::Color background(10, 120, 250, 255);
    for (const sf::FloatRect& view : {sf::FloatRect(0, 0, 40, 32), sf::FloatRect(1.5f, 2.25f, 16, 12.8f)}) {
        SCOPED_TRACE(testing::Message() << "view width " << view.width);
        target.setView(sf::View(view));
        target.clear(background);
        vek::gui::DrawContext context(target);
        context.draw(blended, tileset->renderStates());
        const sf::Image expected = zelmo::test::snapshot(target);
        target.clear(background);
        map.draw(context);
        EXPECT_TRUE(zelmo::test::samePixels(zelmo::test::snapshot(target), expected));
    }
}
