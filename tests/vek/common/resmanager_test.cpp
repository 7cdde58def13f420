/*
 * The resource manager is exercised directly, without packages: resources enter from memory or
 * disk, are cached under their file name and come back as checked references. The tests pin which
 * load wins a key, what a failed load leaves behind, how texture options apply and what survives
 * the manager. Each test gets its own log capture, temporary directory and manager from the
 * fixture. Tests that read the log or check lifetimes end the manager early, after which res()
 * must not be called.
 */
#include "support/archivefiles.hpp"
#include "support/logcapture.hpp"
#include "support/resfiles.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/core/resexception.hpp"
#include "vek/core/weaksingleton.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using vek::cmn::ResManager;
using vek::cmn::SfMusicBuffer;
using vek::cmn::TextureOptions;
using zelmo::test::bytesOf;
using zelmo::test::fileBytes;
using zelmo::test::kSystemFont;
using zelmo::test::LogCapture;
using zelmo::test::TempDir;
using zelmo::test::writePicture;

namespace {

const std::string kPowerOfTwoWarning =
    "Warning: Loaded texture has repeating enabled and none of its dimensions is power of two.";
const std::string kNullMessage = "CheckedPtr: Null pointer dereferenced.";

// A resource type the engine knows nothing about, as a game's own type would be.
struct Note
{
    std::string text;
    bool loadFromFile(const std::string& path)
    {
        text = zelmo::test::readFile(path);
        // Empty text counts as failure here and in loadFromMemory. Tests rely on it for a load
        // that fails without a damaged file, such as "empty.txt" with no bytes.
        return !text.empty();
    }
    bool loadFromMemory(const void* data, std::size_t size)
    {
        text.assign(static_cast<const char*>(data), size);
        return !text.empty();
    }
};

// Checks both sides of an empty reference: isNull reports it, and dereferencing throws a
// ResException with the fixed message instead of touching a null pointer.
template <typename T>
void expectEmptyAndThrowing(const vek::core::CheckedPtr<T>& ref)
{
    EXPECT_TRUE(ref.isNull());
    try {
        (void)*ref;
        ADD_FAILURE() << "dereferencing an empty reference must throw";
    } catch (const vek::cmn::ResException& e) {
        EXPECT_EQ(std::string(e.what()), kNullMessage);
    }
}

class ResManagerTest : public ::testing::Test
{
protected:
    using Manager = vek::core::WeakSingleton<ResManager>;

    ResManager& res() { return m_res->get(); }
    // Ends the manager and the logger and returns what was logged.
    std::vector<std::string> logged()
    {
        // The manager has to end first, since its closing line would otherwise miss the capture
        // that the next statement finishes.
        m_res.reset();
        return m_log.finishTexts();
    }
    std::string path(const std::string& name) const { return m_dir / name; }

    // Declared first and therefore destroyed last, so the log is still there when a test leaves
    // the manager to the destructor.
    LogCapture m_log;
    TempDir m_dir;
    // Held in an optional so that a test can end the manager halfway and go on with the references
    // it already has.
    std::optional<Manager::Ptr> m_res{Manager::Ptr(vek::core::acquire)};
};

}  // namespace

TEST_F(ResManagerTest, ExtensionsIgnoreCaseAndTheLastRegistrationWins)
{
    EXPECT_EQ(res().findLoader("PNG"), nullptr);
    res().registerExtension<sf::Texture>("png", {});
    ResManager::ITagWrapper* texture = res().findLoader("PNG");
    ASSERT_NE(texture, nullptr);
    // Comparing pointers shows that both spellings reach one registration, not two equal ones.
    EXPECT_EQ(res().findLoader("pNg"), texture);

    res().registerExtension<Note>("PNG", {});
    ResManager::ITagWrapper* note = res().findLoader("png");
    ASSERT_NE(note, nullptr);
    // The loader works under the name "dir/a.png", yet the resource is found as "a.png". The bytes
    // are no picture, so a texture loader would have failed here.
    EXPECT_TRUE(note->load(res(), "dir/a.png", bytesOf("not a picture"), nullptr))
        << "the second registration loads .png members";
    EXPECT_EQ(res().get<Note>("a.png")->text, "not a picture");
    EXPECT_TRUE(res().get<sf::Texture>("a.png").isNull());
}

TEST_F(ResManagerTest, CachedResourceIsFoundWithoutTheDiskUnderItsOwnTypeOnly)
{
    ASSERT_TRUE(res().loadFromMemory<sf::Font>("zelmo/Font-Face-B.ttf", fileBytes(kSystemFont)));
    // Nothing exists at this path: only the cache can answer.
    const std::string absent = path("zelmo/Font-Face-B.ttf");
    ASSERT_FALSE(std::filesystem::exists(absent));

    vek::core::CheckedPtr<sf::Font> font = res().get<sf::Font>(absent);
    ASSERT_FALSE(font.isNull());
    EXPECT_EQ(font->getInfo().family, "DejaVu Sans");
    // Equality here means the same object, so the short name and the absent path share one font.
    EXPECT_EQ(res().get<sf::Font>("Font-Face-B.ttf"), font) << "one object is shared";
    EXPECT_TRUE(res().get<sf::Texture>(absent).isNull()) << "the key is taken by a font";
    EXPECT_TRUE(res().get<Note>(absent).isNull());
}

TEST_F(ResManagerTest, TheFirstResourceUnderAKeyStays)
{
    // Both paths reduce to the key "n.txt", so the second load is refused, and so is the font: a
    // key is held by one resource of whatever type.
    EXPECT_TRUE(res().loadFromMemory<Note>("a/n.txt", bytesOf("first")));
    EXPECT_FALSE(res().loadFromMemory<Note>("b/n.txt", bytesOf("second")));
    EXPECT_FALSE(res().loadFromMemory<sf::Font>("n.txt", fileBytes(kSystemFont)));
    EXPECT_EQ(res().get<Note>("n.txt")->text, "first");

    EXPECT_FALSE(res().loadFromMemory<sf::Font>("bad.ttf", bytesOf("no font")));
    EXPECT_FALSE(res().loadFromMemory<Note>("empty.txt", {}));
    EXPECT_TRUE(res().loadFromMemory<Note>("empty.txt", bytesOf("later")))
        << "a failed load leaves the key free";
}

TEST_F(ResManagerTest, PathsWithOneFileNameShareTheResource)
{
    std::filesystem::create_directories(path("a"));
    std::filesystem::create_directories(path("b"));
    writePicture(path("a/x.png"), 2, 2);
    writePicture(path("b/x.png"), 4, 4);

    vek::core::CheckedPtr<sf::Texture> first = res().get<sf::Texture>(path("a/x.png"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->getSize(), sf::Vector2u(2, 2));
    // b/x.png exists and is 4 by 4, yet the 2 by 2 texture comes back because the key "x.png" is
    // already cached. The next line shows that a backslash separates directories too.
    EXPECT_EQ(res().get<sf::Texture>(path("b/x.png")), first);
    EXPECT_EQ(res().get<sf::Texture>("elsewhere\\x.png"), first);
}

TEST_F(ResManagerTest, MissingFileGivesAnEmptyReferenceAndIsNotCached)
{
    expectEmptyAndThrowing(res().get<sf::Font>(path("missing.ttf")));
    expectEmptyAndThrowing(res().get<sf::Texture>(path("missing.png")));
    expectEmptyAndThrowing(res().get<SfMusicBuffer>(path("missing.ogg")));
    expectEmptyAndThrowing(res().get<Note>(path("missing.txt")));
    // A directory can be named but not read as a file, and it gives the same empty reference.
    expectEmptyAndThrowing(res().get<SfMusicBuffer>(m_dir.path().string()));

    // The path that failed above now holds a picture, so this get succeeds only if the earlier
    // miss left nothing under the key.
    writePicture(path("missing.png"), 8, 8);
    EXPECT_FALSE(res().get<sf::Texture>(path("missing.png")).isNull()) << "the failure was not cached";
}

TEST_F(ResManagerTest, TextureOptionsApplyAndRepeatWarnsWithoutAPowerOfTwo)
{
    struct Case
    {
        unsigned width;
        unsigned height;
        bool repeat;
        bool warns;
    };
    // One side that is a power of two is enough to avoid the warning: 64 is, 96 is not. The last
    // case has the size that warns but does not repeat.
    const Case cases[] = {
        {96, 96, true, true},
        {64, 96, true, false},
        {96, 64, true, false},
        {96, 96, false, false},
    };
    int expectedWarnings = 0;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string fromDisk = path("disk" + std::to_string(n) + ".png");
        const std::string bytes = writePicture(fromDisk, c.width, c.height);
        const TextureOptions options{false, true, c.repeat};

        vek::core::CheckedPtr<sf::Texture> loaded = res().get<sf::Texture>(fromDisk, options);
        ASSERT_FALSE(loaded.isNull());
        EXPECT_TRUE(loaded->isSmooth());
        EXPECT_EQ(loaded->isRepeated(), c.repeat);

        // Each round uses fresh names, as a cached texture would be returned without applying the
        // new options.
        const std::string name = "memory" + std::to_string(n++) + ".png";
        ASSERT_TRUE(res().loadFromMemory<sf::Texture>(name, bytesOf(bytes), options));
        EXPECT_EQ(res().get<sf::Texture>(name)->isRepeated(), c.repeat);
        // Every case loads its picture twice, from disk and from memory, and both ways must warn.
        // Only the first case does, so two lines are expected in all.
        expectedWarnings += c.warns ? 2 : 0;
    }
    const std::vector<std::string> lines = logged();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kPowerOfTwoWarning), expectedWarnings);
}

TEST_F(ResManagerTest, MusicBufferHoldsTheWholeFile)
{
    // The three zero bytes in the middle would cut the content short if it were ever handled as a
    // terminated string.
    const std::string bytes = std::string("RIFF") + std::string(3, '\0') + "any bytes at all";
    zelmo::test::writeFile(path("sound.ogg"), bytes);
    vek::core::CheckedPtr<SfMusicBuffer> buffer = res().get<SfMusicBuffer>(path("sound.ogg"));
    ASSERT_FALSE(buffer.isNull());
    // Ending the manager before the bytes are read leaves the buffer as their only remaining owner
    // on the test's side.
    m_res.reset();
    ASSERT_NE(buffer->m_bytes, nullptr);
    EXPECT_EQ(std::string(buffer->m_bytes->begin(), buffer->m_bytes->end()), bytes)
        << "the bytes outlive the manager with the buffer";
}

TEST_F(ResManagerTest, ANewManagerStartsEmptyWhileEarlierReferencesStayValid)
{
    res().registerExtension<sf::Font>("TTF", {});
    ASSERT_TRUE(res().loadFromMemory<sf::Font>("face.ttf", fileBytes(kSystemFont)));
    vek::core::CheckedPtr<sf::Font> font = res().get<sf::Font>("face.ttf");

    // Also drops the manager that held the font, so from here on just the local reference keeps it
    // alive.
    EXPECT_EQ(logged(), std::vector<std::string>{"[INFO, ResManager] Resource Manager destroyed!"});

    // With the old manager gone, acquiring builds a new one, which knows neither the "TTF"
    // registration nor the cached face.
    Manager::Ptr fresh(vek::core::acquire);
    EXPECT_EQ(fresh->findLoader("TTF"), nullptr);
    EXPECT_TRUE(fresh->get<sf::Font>("face.ttf").isNull());

    // The font reads its glyphs from bytes that the storage held: they must still be there.
    const sf::Glyph& glyph = font->getGlyph(L'W', 40, false);
    // A real outline at size 40 is wider than this, whereas a glyph that could not be read would
    // have empty bounds.
    EXPECT_GT(glyph.bounds.width, 10.f);
}
