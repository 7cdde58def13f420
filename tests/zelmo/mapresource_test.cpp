// The map as a resource: registered for "XML", loaded from package bytes or from a file, shared
// by every game, and never cached when it does not load.
#include "maptext.hpp"
#include "support/archivefiles.hpp"
#include "support/logcapture.hpp"
#include "support/tempfiles.hpp"

#include "vek/common/resmanager.hpp"
#include "vek/core/resexception.hpp"
#include "vek/core/weaksingleton.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using zelmo::cmn::Game;
using zelmo::cmn::Map;
using Resources = vek::core::WeakSingleton<vek::cmn::ResManager>;

namespace {

std::vector<char> bytesOf(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

const std::string kGoodMap = zelmo::test::mapXml({"S..#", "#..E"});

// Runs in an empty working directory, so that no map file on disk stands in for the cache.
class MapResource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
        std::filesystem::create_directory("zelmo");
        m_resources = Resources::Ptr(vek::core::acquire);
        m_resources->registerExtension<Map>("XML", {});
    }
    void TearDown() override
    {
        m_resources.reset();
        std::filesystem::current_path(m_previous);
    }

    // What the package loader does with a member of the map's extension (or another).
    bool loadMember(const std::string& name, const std::string& text, const std::string& extension = "xml")
    {
        vek::cmn::ResManager::ITagWrapper* loader = m_resources->findLoader(extension);
        EXPECT_NE(loader, nullptr);
        return loader && loader->load(*m_resources, name, bytesOf(text), nullptr);
    }

    zelmo::test::LogCapture m_log;
    zelmo::test::TempDir m_dir;
    std::filesystem::path m_previous;
    Resources::Ptr m_resources;
};

}  // namespace

TEST_F(MapResource, EveryNewGamePlaysOnTheSameCachedMap)
{
    ASSERT_TRUE(loadMember(Game::kMapPath, kGoodMap));
    Game first;
    Game second;
    ASSERT_TRUE(first.newGame());
    ASSERT_TRUE(second.newGame());
    EXPECT_EQ(first.map().get(), second.map().get());
    EXPECT_EQ(first.map().get(), m_resources->get<Map>("elsewhere/zelmo_map.xml").get());
    EXPECT_EQ(first.map()->width(), 4);

    // A tower of the first game is gone when the next game starts on the shared map.
    ASSERT_TRUE(first.buildTower(first.towerKinds()[0], 0, 1));
    ASSERT_TRUE(second.newGame());
    EXPECT_FALSE(first.map()->towerAtTile(0, 1));
}

TEST_F(MapResource, MapIsReadFromTheFileWhenItIsNotCached)
{
    zelmo::test::writeFile("zelmo/zelmo_map.xml", kGoodMap);
    Game game;
    ASSERT_TRUE(game.newGame());
    EXPECT_EQ(game.map()->ends().size(), 1u);
}

TEST_F(MapResource, MalformedMapsAreNotCached)
{
    std::string deep = "<VEK24HZELMOMap width=\"1\" height=\"1\"><types/><map>S</map>";
    for (int i = 0; i < 5000; ++i) {
        deep += "<a>";
    }
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"not XML", "map"},
        {"width 0", zelmo::test::mapXml({"S.E"}, 0, 1)},
        {"two billion tiles", zelmo::test::mapXml({"S.E"}, 2000000000, 1)},
        {"no height", "<VEK24HZELMOMap width=\"3\"><types/><map>S.E</map></VEK24HZELMOMap>"},
        {"deeply nested", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(loadMember("zelmo/bad.xml", c.text));
        EXPECT_FALSE(m_resources->get<Map>("zelmo/bad.xml"));
        zelmo::test::writeFile("zelmo/bad.xml", c.text);
        EXPECT_FALSE(m_resources->get<Map>("zelmo/bad.xml"));
        std::filesystem::remove("zelmo/bad.xml");
    }
    // The name stayed free: a good map takes it.
    EXPECT_TRUE(loadMember("zelmo/bad.xml", kGoodMap));
    EXPECT_TRUE(m_resources->get<Map>("zelmo/bad.xml"));
}

TEST_F(MapResource, WithoutAMapNewGameFailsAndChangesNothingElse)
{
    Game game;
    ASSERT_TRUE(game.newGame(vek::core::CheckedPtr<Map>(zelmo::test::loadMap(kGoodMap))));
    ASSERT_TRUE(game.buildTower(game.towerKinds()[0], 0, 1));
    EXPECT_FALSE(game.newGame());
    EXPECT_FALSE(game.map());
    EXPECT_EQ(game.cash(), 50u);
    EXPECT_EQ(game.lives(), 10);
    EXPECT_THROW(game.update(zelmo::cmn::Game::kStep), vek::cmn::ResException);
}

// Without a readable meta.xml a package loads its members in the order of its directory, where
// the map comes before its tileset: the map, read without a picture, takes it when a game starts.
TEST_F(MapResource, AMapReadBeforeItsTilesetTakesItWhenAGameStarts)
{
    m_resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{false, false, false});
    ASSERT_TRUE(loadMember(Game::kMapPath, kGoodMap));
    ASSERT_FALSE(m_resources->get<Map>(Game::kMapPath)->tileset()->texture()) << "no picture yet";

    sf::Image picture;
    picture.create(10 * zelmo::cmn::kTileSize, zelmo::cmn::kTileSize, sf::Color(20, 160, 40));
    ASSERT_TRUE(picture.saveToFile("picture.png"));
    ASSERT_TRUE(loadMember(zelmo::cmn::kTilesetPath, zelmo::test::readFile("picture.png"), "png"));

    Game game;
    ASSERT_TRUE(game.newGame());
    const vek::core::CheckedPtr<sf::Texture>& texture = game.map()->tileset()->texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getSize().x, 10u * zelmo::cmn::kTileSize);
    // The shop's icons are cut from the same picture.
    EXPECT_EQ(game.towerKinds()[0].icon->getPixel(0, 0), sf::Color(20, 160, 40));
}
