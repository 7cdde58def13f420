// The data package the build makes, loaded the way the game starts: every member ends up in the
// resource cache under its file name, the tileset before the map that draws with it.

#include "support/logcapture.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using ResPtr = vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr;

// The build hands its output directory in as a macro, so the path does not follow the working
// directory.
std::string packagePath()
{
    return std::string(ZELMO_BINARY_DIR) + "/zelmo.dat";
}

// Gives an empty string for a file that cannot be opened. Two such results would compare equal,
// which is why SetUp first insists that the package exists.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ShippedPackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(packagePath())) << "the build makes " << packagePath();
        m_before = fileBytes(packagePath());
        m_res = ResPtr(vek::core::acquire);
        // The types are registered before loadPackage, because a member is turned into a resource
        // by the loader of its extension.
        m_res->registerExtension<sf::Font>("TTF", {});
        m_res->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{false, false, false});
        m_res->registerExtension<zelmo::cmn::Map>("XML", {});
        m_res->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
        m_res->registerExtension<vek::cmn::MessageCatalog>("MO", {});
        m_res->loadPackage(packagePath());
    }

    void TearDown() override
    {
        // The manager is let go first, so the byte comparison and the log check also cover
        // whatever it does on release.
        m_res.reset();
        EXPECT_EQ(fileBytes(packagePath()), m_before) << "loading the package must not change it";
        const std::vector<std::string> lines = m_log.finishTexts();
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("WARNING"), std::string::npos) << line;
            EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
        }
    }

    zelmo::test::LogCapture m_log;
    ResPtr m_res;
    std::string m_before;
};

TEST_F(ShippedPackage, EveryMemberIsCachedUnderItsFileName)
{
    const auto tileset = m_res->get<sf::Texture>("zelmo/zelmo_tileset.png");
    ASSERT_TRUE(tileset);
    EXPECT_EQ(tileset->getSize().y, 48u);
    EXPECT_EQ(tileset->getSize().x % 48, 0u);
    // Column 8 spans pixels 384 to 432, so nine columns of 48 are the least that holds it.
    EXPECT_GE(tileset->getSize().x, 9u * 48) << "tower sprites stand up to column 8";

    const auto enemies = m_res->get<sf::Texture>("zelmo/zelmo_enemyset.png");
    ASSERT_TRUE(enemies);
    EXPECT_EQ(enemies->getSize(), sf::Vector2u(384, 560));

    const auto map = m_res->get<zelmo::cmn::Map>("zelmo/zelmo_map.xml");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width(), 22);
    EXPECT_EQ(map->height(), 15);
    ASSERT_TRUE(map->tileset());
    // Compares addresses, not contents: the map must share the cached texture, not hold a second
    // one loaded from the same picture.
    EXPECT_EQ(map->tileset()->texture().get(), tileset.get())
        << "the tileset must be in the cache before the map asks for it";

    // The cache answers from memory: these names exist nowhere on disk.
    EXPECT_FALSE(std::filesystem::exists("zelmo/Font-Face-B.ttf"));
    EXPECT_TRUE(m_res->get<sf::Font>("zelmo/Font-Face-B.ttf"));
}

TEST_F(ShippedPackage, FontRendersEveryPolishLetter)
{
    const auto font = m_res->get<sf::Font>("zelmo/Font-Face-B.ttf");
    ASSERT_TRUE(font);
    const std::wstring sample = L"Łańcuchowa wieża laserowa";
    sf::Text text(sf::String(sample), *font, 14);
    const sf::FloatRect bounds = text.getLocalBounds();
    EXPECT_GT(bounds.width, 100.f);
    EXPECT_GT(bounds.height, 8.f);
    // All these letters lie below U+0180, so one wchar_t holds each of them even on Windows, where
    // it has 16 bits.
    for (const wchar_t letter : std::wstring(L"ĄĆĘŁŃÓŚŹŻąćęłńóśźż")) {
        SCOPED_TRACE(static_cast<unsigned>(letter));
        const sf::Glyph& glyph = font->getGlyph(static_cast<sf::Uint32>(letter), 14, false);
        EXPECT_GT(glyph.advance, 0.f);
        // The advance alone would not do, since a blank also moves the pen without drawing
        // anything.
        EXPECT_GT(glyph.textureRect.width, 0) << "the font has no picture for this letter";
    }
}

}  // namespace
