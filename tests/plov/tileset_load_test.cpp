/*
 * Checks loading a tileset's texture by name through the shared resource manager: a picture cached
 * there is shared, a failed load still takes the new tile size, and a load with no manager alive
 * fails without creating one.
 */
#include "support/logcapture.hpp"
#include "support/resfiles.hpp"

#include "plov/libplov-common/tileset.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/core/weaksingleton.hpp"

#include <gtest/gtest.h>

using plov::cmn::Tileset;
using Resources = vek::core::WeakSingleton<vek::cmn::ResManager>;

TEST(TilesetLoad, TakesTheCachedTextureAndTheTileSize)
{
    zelmo::test::LogCapture log;
    zelmo::test::TempDir dir;
    // Held to the end of the test, since load() starts no manager itself and the cached sheet is
    // looked up in this one.
    Resources::Ptr resources(vek::core::acquire);
    const std::string png = zelmo::test::writePicture(dir / "p.png", 96, 56);
    ASSERT_TRUE(
        resources->loadFromMemory<sf::Texture>("zelmo/sheet.png", std::vector<char>(png.begin(), png.end())));

    Tileset tileset;
    EXPECT_TRUE(tileset.load("zelmo/sheet.png", 48, 56));
    EXPECT_EQ(tileset.tileWidth(), 48u);
    EXPECT_EQ(tileset.tileHeight(), 56u);
    ASSERT_TRUE(tileset.texture());
    EXPECT_EQ(tileset.texture().get(), resources->get<sf::Texture>("zelmo/sheet.png").get())
        << "the tileset shares the cached texture";
    EXPECT_EQ(tileset.texture()->getSize(), sf::Vector2u(96, 56));

    // A picture that is neither cached nor a file leaves no texture, but the tile size is kept.
    EXPECT_FALSE(tileset.load("zelmo/missing.png", 32, 32));
    // The first load left the sheet in this same tileset, so this shows the old texture is
    // dropped.
    EXPECT_FALSE(tileset.texture());
    EXPECT_EQ(tileset.tileWidth(), 32u);
}

TEST(TilesetLoad, BringsUpNoResourceManagerOfItsOwn)
{
    ASSERT_FALSE(Resources::existing()) << "another test still holds the resource manager";
    Tileset tileset;
    EXPECT_FALSE(tileset.load("zelmo/zelmo_tileset.png", 48, 48));
    EXPECT_EQ(tileset.tileWidth(), 48u);
    EXPECT_FALSE(Resources::existing());
}
