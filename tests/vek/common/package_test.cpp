/*
 * Packages are written to a temporary directory, loaded through a fresh resource manager and
 * judged by what comes out: the order in which members arrive, the texture options they get and
 * the exact log lines. The PackageOrder tests call static helpers of the loader and the manager
 * directly, with no archive involved. The Package tests run through the fixture's load, which
 * returns the log lines, while member names gather in the static list of LoadProbe. That list is
 * emptied just before each package is loaded, so it has to be read before the next load. Relative
 * package names resolve against the process-wide working directory, which the fixture switches, so
 * these tests must not share a process concurrently.
 */
#include "support/archivefiles.hpp"
#include "support/logcapture.hpp"
#include "support/resfiles.hpp"
#include "vek/common/archive.hpp"
#include "vek/common/packageloader.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/core/weaksingleton.hpp"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using vek::cmn::PackageLoader;
using vek::cmn::ResManager;
using vek::cmn::TextureOptions;
using zelmo::test::LogCapture;
using zelmo::test::Member;
using zelmo::test::TempDir;

namespace {

// Records the order in which members reach it; each test member's bytes are its own name.
struct LoadProbe
{
    // A function-local static, because the manager creates the probe objects itself and a test has
    // no handle on them. The list also outlives the manager, which is gone by the time load
    // returns and the names are compared.
    static std::vector<std::string>& loaded()
    {
        static std::vector<std::string> names;
        return names;
    }
    // Refusing the disk means that a probe can come from memory alone. A later get of a probe type
    // is therefore non-null just when a package member was really loaded under that name.
    bool loadFromFile(const std::string&) { return false; }
    bool loadFromMemory(const void* data, std::size_t size)
    {
        // The size is passed along since the bytes are not a terminated string. Appending happens
        // before success is returned, so the list follows the order of the load calls.
        loaded().emplace_back(static_cast<const char*>(data), size);
        return true;
    }
};

// With the full member name as content, the probe can tell "sub/meta.xml" from "meta.xml",
// although it never receives a name, just bytes.
Member named(const std::string& name)
{
    return {name, name};
}

// Puts the body below the two elements that the loader looks for.
// MetadataWithoutItsElementsIsIgnored writes its own document because a different root makes the
// whole description count for nothing.
std::string meta(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<VEK><PackageMeta>" + body + "</PackageMeta></VEK>\n";
}

// A package written through the archive's own staging and commit.
void writePackage(const std::string& path, const std::vector<Member>& members)
{
    // An ASSERT in a helper leaves the helper only: the calling test is marked as failed but runs
    // on. Members are added in the order given, and that is the directory order which the tests
    // expect back when no dependencies apply.
    vek::cmn::Archive archive;
    ASSERT_TRUE(archive.create(path));
    for (const Member& m : members) {
        ASSERT_TRUE(archive.addMember(m.name, std::vector<char>(m.bytes.begin(), m.bytes.end())));
    }
    ASSERT_TRUE(archive.commit());
}

// Runs each test in a fresh directory, since required packages are found from the working
// directory.
class Package : public ::testing::Test
{
protected:
    using Manager = vek::core::WeakSingleton<ResManager>;
    using Setup = std::function<void(ResManager&)>;

    // The old directory is read in the initializer, before the body changes it. m_dir is declared
    // ahead of m_previous and so exists by the time its path is needed.
    Package() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(m_dir.path()); }
    // The body runs before the members are destroyed, so the process has left the temporary
    // directory when m_dir goes. It also brings back a test that moved on into a subdirectory.
    ~Package() override { std::filesystem::current_path(m_previous); }

    // Loads the package into a fresh manager that handles .png members with the probe; setup
    // registers more, check looks at the manager afterwards. Returns the lines logged before
    // the manager went.
    std::vector<std::string> load(const std::string& path, const Setup& setup = {}, const Setup& check = {})
    {
        // Declared outside the inner block so that it is still capturing when the manager logs its
        // own end.
        LogCapture log;
        {
            // The pointer is what keeps the singleton alive. Leaving the block destroys the
            // manager, so resources and registrations of one load do not reach the next.
            Manager::Ptr manager(vek::core::acquire);
            // Registered ahead of setup on purpose: the last registration for an extension wins,
            // so a test that wants real textures just registers "PNG" again in its setup.
            manager->registerExtension<LoadProbe>("png", {});
            if (setup) {
                setup(*manager);
            }
            // Without this, a test that loads several packages in a loop would still see the names
            // of the earlier rounds.
            LoadProbe::loaded().clear();
            // The outcome is judged by the log and the probe, so a package that fails to load
            // still goes on to check, which can then look at what the manager kept.
            manager->loadPackage(path);
            if (check) {
                check(*manager);
            }
        }
        std::vector<std::string> lines = log.finishTexts();
        const std::string destroyed = "[INFO, ResManager] Resource Manager destroyed!";
        // The closing line must be the very last one, which shows that the manager really ended
        // inside the block. Emptiness is tested first because back() on an empty vector is
        // undefined. EXPECT is used since ASSERT cannot appear in a function that returns a value.
        EXPECT_FALSE(lines.empty() || lines.back() != destroyed);
        if (!lines.empty() && lines.back() == destroyed) {
            // Dropped so that the expected lists name package messages alone, and a load without
            // complaints compares equal to an empty list.
            lines.pop_back();
        }
        return lines;
    }

    TempDir m_dir;
    std::filesystem::path m_previous;
};

}  // namespace

TEST(PackageOrder, KahnWithTheSmallestReadyNameFirst)
{
    using Names = std::vector<std::string>;
    struct Case
    {
        const char* what;
        Names members;
        // The dependency comes first, then the member that needs it: {"b.png", "a.png"} puts b.png
        // before a.png.
        std::vector<PackageLoader::Edge> edges;
        Names expected;
    };
    const Names abcd = {"a.png", "b.png", "c.png", "d.png"};
    // In the second case b.png and d.png are ready at the start. b.png is smaller and goes first,
    // which frees c.png; that beats d.png and frees a.png, which beats d.png too, giving b, c, a,
    // d. A self dependency, an unknown source or a cycle gives back the member order unchanged. An
    // unknown target joins the result instead, so that its absence can be reported later. The
    // bytewise case needs unsigned comparison: as a signed char, \xC5 would be negative and sort
    // before "B".
    const Case cases[] = {
        {"no edges keep directory order", {"d", "a", "c"}, {}, {"d", "a", "c"}},
        {"dependencies first, then the smallest ready name",
         abcd,
         {{"b.png", "a.png"}, {"c.png", "a.png"}, {"b.png", "c.png"}},
         {"b.png", "c.png", "a.png", "d.png"}},
        {"self dependency", abcd, {{"a.png", "a.png"}}, abcd},
        {"source that is no member", abcd, {{"zzz.png", "a.png"}}, abcd},
        {"cycle", abcd, {{"a.png", "b.png"}, {"b.png", "a.png"}}, abcd},
        {"target that is no member is kept", {"b", "a"}, {{"a", "x"}}, {"a", "b", "x"}},
        {"bytewise order", {"b", "B", "\xC5\x82", "a"}, {{"a", "b"}}, {"B", "a", "b", "\xC5\x82"}},
        {"repeated edge", {"a", "b"}, {{"b", "a"}, {"b", "a"}}, {"b", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PackageLoader::orderByDependencies(c.members, c.edges), c.expected);
    }
}

TEST(PackageOrder, ExternPathsMustStayBelowTheWorkingDirectory)
{
    // Two dots matter only as a complete path component, so "a..b.dat" and "..dat" are ordinary
    // file names, and a leading "./" stays in the directory.
    for (const char* safe : {"base.dat", "data/base.dat", "a..b.dat", "..dat", "./base.dat"}) {
        EXPECT_TRUE(PackageLoader::isSafeExternPath(safe)) << safe;
    }
    // Refused are the empty path, a leading slash of either kind, a drive letter with or without a
    // slash after it, and a ".." component wherever it stands. Backslashes separate components on
    // every platform here, and "data/.." is refused even though it climbs no higher than the
    // working directory.
    for (const char* unsafe : {"", "/etc/base.dat", "\\base.dat", "C:\\base.dat", "c:base.dat", "..",
                               "../base.dat", "data/../../base.dat", "data\\..\\base.dat", "data/.."}) {
        EXPECT_FALSE(PackageLoader::isSafeExternPath(unsafe)) << unsafe;
    }
}

TEST(PackageOrder, TextureOptionAttributesMustBeWholeIntegers)
{
    struct Case
    {
        const char* value;
        bool expected;  // registered value: false for mipmaps, true for smooth, false for repeat
    };
    // A nonzero integer means true, with a sign or leading blank allowed. False has two causes in
    // this table: "0" switches the option off, while "1x" just leaves the registered false in
    // place. The smooth check after the loop, where true is registered, is needed to show that a
    // zero really overrides.
    const Case cases[] = {
        {"1", true},    {"2", true},   {"-1", true}, {" 7", true},           {"0", false},
        {"yes", false}, {"1x", false}, {"", false},  {"99999999999", false},
    };
    // The registered values differ between smooth and the other two, so an option that was mixed
    // up with its neighbour would show.
    const TextureOptions registered{false, true, false};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "'");
        TiXmlElement res("res");
        res.SetAttribute("mipmaps", c.value);
        res.SetAttribute("repeat", c.value);
        const TextureOptions options = ResManager::optionsFor(registered, &res);
        EXPECT_EQ(options.mipmaps, c.expected);
        EXPECT_TRUE(options.smooth) << "an absent attribute keeps the registered value";
        EXPECT_EQ(options.repeat, c.expected);
    }
    TiXmlElement zero("res");
    zero.SetAttribute("smooth", "0");
    EXPECT_FALSE(ResManager::optionsFor(registered, &zero).smooth);
    // A null element stands for a member without a description and leaves the registered value in
    // force.
    EXPECT_TRUE(ResManager::optionsFor(registered, nullptr).smooth);
}

TEST_F(Package, MembersLoadInDependencyOrder)
{
    // The deps are split at "|", and the empty pieces in "|b.png|" have no effect. The edges put b
    // before a and c, c before a, and d before x, hence b, c, a, d and then x. x.png is described
    // but not stored, so its turn gives two warnings and nothing for the probe.
    writePackage("p.dat", {named("a.png"),
                           named("b.png"),
                           named("c.png"),
                           named("d.png"),
                           {"meta.xml", meta("<res file=\"a.png\" deps=\"b.png|c.png\"/><res file=\"c.png\" "
                                             "deps=\"|b.png|\"/><res file=\"x.png\" deps=\"d.png\"/>")}});
    EXPECT_EQ(load("p.dat"), (std::vector<std::string>{
                                 "[WARNING, ResManager] Archive::get(\"x.png\", ..) failed!",
                                 "[WARNING, ResManager] Member \"x.png\" of \"p.dat\": no such member.",
                             }))
        << "a described name that is no member is reported, with the reason, when its turn comes";
    EXPECT_EQ(LoadProbe::loaded(), (std::vector<std::string>{"b.png", "c.png", "a.png", "d.png"}));
}

TEST_F(Package, UnresolvableDependenciesKeepDirectoryOrderSilently)
{
    // In turn a self dependency, an unknown source and a cycle, the last because b.png needs a.png
    // in all three rounds. One bad edge discards the whole ordering: if just a.png's dependency on
    // itself were dropped, the result would be a, b, c, but the directory order c, a, b is
    // expected.
    for (const char* deps : {"a.png", "nothere.png", "b.png|c.png"}) {
        SCOPED_TRACE(deps);
        writePackage("p.dat", {named("c.png"),
                               named("a.png"),
                               named("b.png"),
                               {"meta.xml", meta(std::string("<res file=\"a.png\" deps=\"") + deps +
                                                 "\"/><res file=\"b.png\" deps=\"a.png\"/>")}});
        EXPECT_EQ(load("p.dat"), std::vector<std::string>{});
        EXPECT_EQ(LoadProbe::loaded(), (std::vector<std::string>{"c.png", "a.png", "b.png"}));
    }
}

TEST_F(Package, WithoutMetadataMembersLoadByTheirRegisteredTypes)
{
    // The helper leaves a picture on disk and returns its bytes, which then become the member's
    // content. The unequal sides, 4 by 2, would expose swapped dimensions.
    const std::string picture = zelmo::test::writePicture(m_dir / "source.png", 4, 2);
    writePackage("p.dat", {{"zelmo/tiles.png", picture},
                           {"readme.txt", "text"},
                           {"zelmo/Font-Face-B.ttf", zelmo::test::readFile(zelmo::test::kSystemFont)},
                           {"Makefile", "all:"}});
    // The "PNG" registration replaces the probe that load put there for "png", so tiles.png
    // becomes a real texture.
    const auto setup = [](ResManager& res) {
        res.registerExtension<sf::Texture>("PNG", {false, true, false});
        res.registerExtension<sf::Font>("ttf", {});
    };
    const auto check = [](ResManager& res) {
        // The member is stored as "zelmo/tiles.png" but found by its file name alone, since
        // directories are no part of the key.
        vek::core::CheckedPtr<sf::Texture> tiles = res.get<sf::Texture>("tiles.png");
        ASSERT_FALSE(tiles.isNull());
        EXPECT_EQ(tiles->getSize(), sf::Vector2u(4, 2));
        EXPECT_TRUE(tiles->isSmooth()) << "the registered options apply";
        // No such directory exists, so a non-null font can come only from the packaged member with
        // the same file name.
        EXPECT_FALSE(res.get<sf::Font>("missing/Font-Face-B.ttf").isNull());
    };
    // Extensions are reported in upper case, and a name without a dot has the empty extension.
    // Neither stops the members that follow: the font stands after readme.txt and still loads.
    EXPECT_EQ(load("p.dat", setup, check),
              (std::vector<std::string>{
                  "[WARNING, ResManager] Unknown file extension \"TXT\", can't load!",
                  "[WARNING, ResManager] Unknown file extension \"\", can't load!",
              }));
}

TEST_F(Package, TextureOptionsComeFromTheLastResElement)
{
    // Both sides are powers of two, so a repeating texture logs no size warning and the expected
    // log can be empty.
    const std::string picture = zelmo::test::writePicture(m_dir / "source.png", 64, 64);
    // on.png turns smooth off and takes any nonzero number as repeat. yes.png has no valid integer
    // in either attribute and keeps the registered smooth true and repeat false. twice.png shows
    // that elements are not merged: the second one replaces the first, so repeat falls back to the
    // registered false.
    writePackage("p.dat", {{"on.png", picture},
                           {"yes.png", picture},
                           {"twice.png", picture},
                           {"meta.xml", meta("<res file=\"on.png\" mipmaps=\"1\" smooth=\"0\" repeat=\"2\"/>"
                                             "<res file=\"yes.png\" repeat=\"yes\" smooth=\"1x\"/>"
                                             "<res file=\"twice.png\" repeat=\"1\"/>"
                                             "<res file=\"twice.png\" smooth=\"0\"/>")}});
    const auto setup = [](ResManager& res) {
        res.registerExtension<sf::Texture>("PNG", {false, true, false});
    };
    const auto check = [](ResManager& res) {
        struct Case
        {
            const char* name;
            bool smooth;
            bool repeat;
        };
        for (const Case& c :
             {Case{"on.png", false, true}, Case{"yes.png", true, false}, Case{"twice.png", false, false}}) {
            SCOPED_TRACE(c.name);
            vek::core::CheckedPtr<sf::Texture> texture = res.get<sf::Texture>(c.name);
            ASSERT_FALSE(texture.isNull());
            EXPECT_EQ(texture->isSmooth(), c.smooth);
            EXPECT_EQ(texture->isRepeated(), c.repeat);
        }
    };
    EXPECT_EQ(load("p.dat", setup, check), std::vector<std::string>{});
}

TEST_F(Package, OnlyTheTopLevelMetaIsMetadata)
{
    // With "XML" registered for the probe, sub/meta.xml loads like any other member, while the
    // top-level file is used as the description and never reaches the probe.
    writePackage("p.dat", {named("sub/meta.xml"), {"meta.xml", meta("")}, named("b.png")});
    load("p.dat", [](ResManager& res) { res.registerExtension<LoadProbe>("XML", {}); });
    EXPECT_EQ(LoadProbe::loaded(), (std::vector<std::string>{"sub/meta.xml", "b.png"}));
}

TEST_F(Package, MetadataWithoutItsElementsIsIgnored)
{
    // Had the description been used, a.png would load before b.png and gone.dat would be mentioned
    // in the log. Directory order together with an empty log rules out both.
    writePackage("p.dat", {named("b.png"),
                           named("a.png"),
                           {"meta.xml", "<Other><PackageMeta><res file=\"b.png\" deps=\"a.png\"/>"
                                        "<extern package=\"gone.dat\"/></PackageMeta></Other>"}});
    EXPECT_EQ(load("p.dat"), std::vector<std::string>{});
    EXPECT_EQ(LoadProbe::loaded(), (std::vector<std::string>{"b.png", "a.png"}));
}

TEST_F(Package, BrokenMetadataFailsThePackage)
{
    std::string deep = "<VEK><PackageMeta>";
    for (int i = 0; i < 200000; ++i) {
        deep += "<res>";  // nesting this deep would exhaust the XML parser's stack
    }
    // The first text never closes its elements. The second breaks off inside an attribute value,
    // on a byte that opens a four-byte UTF-8 sequence whose other three bytes are absent.
    const std::string metas[] = {"<VEK><PackageMeta>", "<VEK><PackageMeta><res file='a.png\xF0", deep};
    for (const std::string& broken : metas) {
        // The nested text is about a million characters long, so the trace shows just its
        // beginning.
        SCOPED_TRACE(broken.substr(0, 40));
        writePackage("p.dat", {named("a.png"), {"meta.xml", broken}});
        // Unparsable metadata ends the load before the first member. This differs from a meta.xml
        // with a wrong checksum, which counts as absent and lets the members load.
        EXPECT_EQ(load("p.dat"), (std::vector<std::string>{
                                     "[ERROR, ResManager] Invalid package meta",
                                     "[ERROR, ResManager] Failed to load package \"p.dat\".",
                                 }));
        EXPECT_TRUE(LoadProbe::loaded().empty());
    }
}

TEST_F(Package, ADamagedPackageIsReportedWithItsReason)
{
    // An empty file can be opened but holds no archive, so it shares its reason with plain text
    // and is not reported as a missing file.
    const struct
    {
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"", "not an archive"},
        {"not an archive at all", "not an archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        zelmo::test::writeFile(m_dir / "p.dat", c.bytes);
        // Two lines belong to each failure: the first gives the reason for the file that could not
        // be read, the second names the package that was asked for.
        EXPECT_EQ(load("p.dat"), (std::vector<std::string>{
                                     "[ERROR, ResManager] Cannot read package \"p.dat\": " + c.reason + ".",
                                     "[ERROR, ResManager] Failed to load package \"p.dat\".",
                                 }));
    }
}

TEST_F(Package, DamagedMembersAreSkippedWithAWarning)
{
    using zelmo::test::crcOf;
    // Each entry gives name, offset, size and checksum, so the 13 bytes split into 0 to 4, 5 to 9
    // and 10 to 12. a.png is stored correctly but its checksum has one bit flipped; meta.xml has
    // the checksum of "xyz" over the bytes "xyZ". b.png between them is intact and must still
    // load. The warning about the metadata comes first, as it is read before the members.
    zelmo::test::writeFile(m_dir / "p.dat", zelmo::test::rawArchive({{"a.png", 0, 5, crcOf("a.png") ^ 1u},
                                                                     {"b.png", 5, 5, crcOf("b.png")},
                                                                     {"meta.xml", 10, 3, crcOf("xyz")}},
                                                                    "a.pngb.pngxyZ"));
    // The failure line for a member stays as it is, the reason follows on a line of its own; a
    // meta.xml failing its check counts as absent, and says so.
    EXPECT_EQ(load("p.dat"),
              (std::vector<std::string>{
                  "[WARNING, ResManager] Package meta \"meta.xml\" of \"p.dat\": CRC mismatch; the members "
                  "load in directory order, without their descriptions.",
                  "[WARNING, ResManager] Archive::get(\"a.png\", ..) failed!",
                  "[WARNING, ResManager] Member \"a.png\" of \"p.dat\": CRC mismatch.",
              }));
    EXPECT_EQ(LoadProbe::loaded(), std::vector<std::string>{"b.png"});
}

// A package is only read: where none can be had, nothing is created, not even where a link
// named like it points, and the log says why.
TEST_F(Package, AMissingPackageIsNamedWithItsReasonAndNothingIsCreated)
{
    // The dangling link points into this directory. Should a load open the package for writing,
    // the file would appear here and not beside the link.
    const std::filesystem::path outside = m_dir / "outside";
    std::filesystem::create_directory(outside);
    const struct
    {
        const char* name;
        // Puts the obstacle at p.dat; the first case leaves the path empty.
        std::function<void()> make;
        std::string reason;
    } cases[] = {
        {"no file", [] {}, "no such file"},
        {"a dangling link",
         [&] { std::filesystem::create_symlink(outside / "elsewhere.dat", m_dir / "p.dat"); },
         "a symbolic link to a file that does not exist"},
        {"a folder", [&] { std::filesystem::create_directory(m_dir / "p.dat"); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        if (std::string(c.name) == "a dangling link") {
            continue;  // symbolic links need a privilege on Windows
        }
#endif
        // Clears what the previous case made. For a link this removes the link itself, an empty
        // folder is removed like a file, and a path that does not exist is no error.
        std::filesystem::remove(m_dir / "p.dat");
        c.make();
        // symlink_status looks at the link itself. Plain status would follow the dangling link and
        // report not_found, making that case look the same as the one without a file.
        const auto kind = std::filesystem::symlink_status(m_dir / "p.dat").type();
        EXPECT_EQ(load("p.dat"), (std::vector<std::string>{
                                     "[ERROR, ResManager] Cannot read package \"p.dat\": " + c.reason + ".",
                                     "[ERROR, ResManager] Failed to load package \"p.dat\".",
                                 }));
        EXPECT_EQ(std::filesystem::symlink_status(m_dir / "p.dat").type(), kind) << "left as it was";
        EXPECT_TRUE(std::filesystem::is_empty(outside));
        // Taken from the state before the load: p.dat belongs in the listing just when the case
        // had put something there.
        const std::vector<std::string> expected = kind == std::filesystem::file_type::not_found
                                                      ? std::vector<std::string>{"outside"}
                                                      : std::vector<std::string>{"outside", "p.dat"};
        EXPECT_EQ(m_dir.list(), expected) << "no other file appears";
    }
}

TEST_F(Package, LoadingLeavesThePackagesUntouched)
{
    // The requirement makes the load open both packages, so both can be checked for changes.
    writePackage("p.dat", {named("a.png"), {"meta.xml", meta("<extern package=\"base.dat\"/>")}});
    writePackage("base.dat", {named("b.png")});
    const std::string before = zelmo::test::readFile(m_dir / "p.dat");
    const std::string baseBefore = zelmo::test::readFile(m_dir / "base.dat");
    // The content alone would not reveal a file rewritten with the same bytes, so the time of the
    // last write is compared as well.
    const auto stamp = std::filesystem::last_write_time(m_dir / "p.dat");
    load("p.dat");
    // Shows that both packages were really read; otherwise finding them unchanged would prove
    // nothing.
    EXPECT_EQ(LoadProbe::loaded(), (std::vector<std::string>{"b.png", "a.png"}));
    EXPECT_EQ(zelmo::test::readFile(m_dir / "p.dat"), before);
    EXPECT_EQ(zelmo::test::readFile(m_dir / "base.dat"), baseBefore);
    EXPECT_EQ(std::filesystem::last_write_time(m_dir / "p.dat"), stamp);
    EXPECT_EQ(m_dir.list(), (std::vector<std::string>{"base.dat", "p.dat"})) << "no other file appears";
}

TEST_F(Package, RequiredPackagesLoadFirst)
{
    // Required packages load in the order of their elements, and an extern element without a
    // package attribute is passed over without a log line.
    writePackage("p.dat", {named("a.png"),
                           {"meta.xml", meta("<extern package=\"base.dat\"/><extern/>"
                                             "<extern package=\"data/more.dat\"/>")}});
    // a.png is stored in base.dat and in p.dat. It shows up once, before c.png, so the copy in
    // p.dat is dropped before its bytes reach the probe, and silently.
    writePackage("base.dat", {named("b.png"), named("a.png")});
    std::filesystem::create_directories(m_dir / "data");
    writePackage("data/more.dat", {named("c.png")});
    EXPECT_EQ(load("p.dat"), (std::vector<std::string>{
                                 "[INFO, ResManager] extern package: base.dat",
                                 "[INFO, ResManager] extern package: data/more.dat",
                             }));
    EXPECT_EQ(LoadProbe::loaded(), (std::vector<std::string>{"b.png", "a.png", "c.png"}))
        << "a.png of p.dat is skipped: base.dat took its name first";
}

TEST_F(Package, CyclesAreFoundAndFailThePackage)
{
    struct Case
    {
        const char* what;
        std::string top;
        std::vector<std::pair<std::string, std::string>> packages;  // path, its required package
        std::vector<std::string> expected;
    };
    // For two packages, a.dat asks for b.dat, which asks for a.dat while that is still loading.
    // The request is logged before the cycle is noticed, then the failure travels outwards: b.dat
    // is reported as a failed requirement and a.dat as the failed package. A package that requires
    // itself has no level in between, so the line about a required package is missing there.
    const Case cases[] = {
        {"itself",
         "a.dat",
         {{"a.dat", "a.dat"}},
         {"[INFO, ResManager] extern package: a.dat", "[ERROR, ResManager] Cyclic package dependencies.",
          "[ERROR, ResManager] Failed to load package \"a.dat\"."}},
        {"through another package",
         "a.dat",
         {{"a.dat", "b.dat"}, {"b.dat", "a.dat"}},
         {"[INFO, ResManager] extern package: b.dat", "[INFO, ResManager] extern package: a.dat",
          "[ERROR, ResManager] Cyclic package dependencies.",
          "[ERROR, ResManager] Failed to load required package \"b.dat\".",
          "[ERROR, ResManager] Failed to load package \"a.dat\"."}},
        {"itself under a path with a directory",
         "sub/a.dat",
         {{"sub/a.dat", "sub/a.dat"}},
         {"[INFO, ResManager] extern package: sub/a.dat", "[ERROR, ResManager] Cyclic package dependencies.",
          "[ERROR, ResManager] Failed to load package \"sub/a.dat\"."}},
    };
    std::filesystem::create_directories(m_dir / "sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [path, required] : c.packages) {
            writePackage(path,
                         {named("m.png"), {"meta.xml", meta("<extern package=\"" + required + "\"/>")}});
        }
        EXPECT_EQ(load(c.top), c.expected);
        // Requirements are handled before a package's own members, so m.png is never loaded from a
        // package in the cycle.
        EXPECT_TRUE(LoadProbe::loaded().empty());
    }
}

TEST_F(Package, RequiredPackagesOutsideTheWorkingDirectoryOrMissingAreRefused)
{
    // This package exists and is intact, so when it is refused, the reason is its location and not
    // its state.
    writePackage(m_dir / "outside.dat", {named("o.png")});
    std::filesystem::create_directories(m_dir / "game");
    // Moves one level down, which puts outside.dat above the working directory. p.dat is then
    // written and loaded inside game.
    std::filesystem::current_path(m_dir / "game");
    for (const std::string& required :
         {std::string("../outside.dat"), m_dir / "outside.dat", std::string("absent.dat")}) {
        SCOPED_TRACE(required);
        writePackage("p.dat", {named("a.png"), {"meta.xml", meta("<extern package=\"" + required + "\"/>")}});
        // The request is logged for refused paths too, because that line comes before the path is
        // judged.
        std::vector<std::string> expected{"[INFO, ResManager] extern package: " + required};
        // A path outside is refused before anything is opened; a missing file is looked for.
        if (required == "absent.dat") {
            expected.push_back("[ERROR, ResManager] Cannot read package \"absent.dat\": no such file.");
        }
        expected.push_back("[ERROR, ResManager] Failed to load required package \"" + required + "\".");
        expected.push_back("[ERROR, ResManager] Failed to load package \"p.dat\".");
        EXPECT_EQ(load("p.dat"), expected);
        EXPECT_TRUE(LoadProbe::loaded().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "game/absent.dat"))
        << "a missing required package is not created";
}

TEST_F(Package, AFailedRequirementKeepsWhatLoadedBefore)
{
    writePackage("p.dat",
                 {named("a.png"),
                  {"meta.xml", meta("<extern package=\"base.dat\"/><extern package=\"broken.dat\"/>")}});
    writePackage("base.dat", {named("b.png")});
    // Stands second among the requirements, so that base.dat has already loaded when the failure
    // occurs.
    zelmo::test::writeFile(m_dir / "broken.dat", "not an archive");
    // Loading is not rolled back: b.png stays in the manager although p.dat as a whole failed. Its
    // own member a.png is never reached.
    const auto check = [](ResManager& res) {
        EXPECT_FALSE(res.get<LoadProbe>("b.png").isNull());
    };
    EXPECT_EQ(load("p.dat", {}, check),
              (std::vector<std::string>{
                  "[INFO, ResManager] extern package: base.dat",
                  "[INFO, ResManager] extern package: broken.dat",
                  "[ERROR, ResManager] Cannot read package \"broken.dat\": not an archive.",
                  "[ERROR, ResManager] Failed to load required package \"broken.dat\".",
                  "[ERROR, ResManager] Failed to load package \"p.dat\".",
              }));
    EXPECT_EQ(LoadProbe::loaded(), std::vector<std::string>{"b.png"});
}
