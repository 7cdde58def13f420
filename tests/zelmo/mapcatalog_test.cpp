/*
 * Checks how MapCatalog lists the maps of the data package and of the player's folder, and how it
 * judges each one. A catalog gets a function that fetches a shipped map by its id and the path of
 * the folder, and list or scan turns both into MapEntry values, shipped maps first. A map that
 * cannot be played stays in the list with a reason and without a Map. The tests write real files
 * into a temporary folder before they scan, so directories, links and pipes are met as the file
 * system presents them.
 */
#include "maptext.hpp"

#include "support/tempfiles.hpp"
#include "support/unprivileged.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"
#include "zelmo/libzelmo-common/mapcatalog.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using zelmo::cmn::MapCatalog;
using zelmo::cmn::MapEntry;
using zelmo::test::mapXml;
using zelmo::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Start on the left, base on the right, five tiles of route.
const std::vector<std::string> kCorridor = {"#####", "S...E", "#####"};

// Puts a name attribute into the root element of mapXml's text. The searched text, with its
// trailing space, is 16 characters long, hence the 16 that are replaced. The name goes in as it
// is, so it must not hold characters that XML would need escaped.
std::string named(const std::string& name, const std::vector<std::string>& rows = kCorridor)
{
    std::string xml = mapXml(rows);
    xml.replace(xml.find("<VEK24HZELMOMap "), 16, "<VEK24HZELMOMap name=\"" + name + "\" ");
    return xml;
}

void write(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next scan. Binary mode keeps line breaks as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A catalog of the folder whose package ships only the designed map.
std::vector<MapEntry> playerEntries(const fs::path& folder)
{
    const MapCatalog catalog(
        [](const std::string& id, std::string& bytes) {
            bytes = mapXml(kCorridor);
            return id == zelmo::cmn::Game::kMapPath;
        },
        folder.u8string());
    std::vector<MapEntry> entries = catalog.list();
    // Shipped maps are listed even when the package function returns false for them, so exactly
    // shippedIds().size() entries stand in front of the player's.
    entries.erase(entries.begin(), entries.begin() + static_cast<long>(MapCatalog::shippedIds().size()));
    return entries;
}

// One file in the folder and the entry expected for it.
struct FolderCase
{
    const char* what;
    const char* file;
    std::function<void(const fs::path&)> make;  // makes the file at the path
    bool playable;
    const char* name;
    const char* reason;  // the start of the reason; empty for a playable map
};

}  // namespace

TEST(MapCatalog, EachKindOfFileInTheFolderIsListedWithItsVerdict)
{
    // The wall at (2, 1) cuts the only corridor between start and end.
    const std::string noRoute = mapXml({"#####", "S.#.E", "#####"});
    const std::string noStart = mapXml({"#####", "....E", "#####"});
    const std::string noEnd = mapXml({"#####", "S....", "#####"});
    // The second start tile is walled in; enemies only ever use the first.
    const std::string secondStartLost = mapXml({"#####", "S...E", "###S#"});
    // Entries are compared with the cases by index, so the file names here must stay in byte
    // order; a new case goes where its name sorts.
    const std::vector<FolderCase> cases = {
        {"named, UTF-8", "a.xml", [](const fs::path& p) { write(p, named("Łąka")); }, true, "Łąka", ""},
        {"no name: the file name", "b.xml", [](const fs::path& p) { write(p, mapXml(kCorridor)); }, true, "b",
         ""},
        {"a second start without a route", "c.xml", [&](const fs::path& p) { write(p, secondStartLost); },
         true, "c", ""},
        {"not XML", "d.xml", [](const fs::path& p) { write(p, "<VEK24HZELMOMap"); }, false, "d",
         "line 1: XML error"},
        {"no map element", "e.xml", [](const fs::path& p) { write(p, "<VEK24HZELMOMap width=\"1\"/>"); },
         false, "e", "line 1: <VEK24HZELMOMap> has no <types> element"},
        {"no start tile", "f.xml", [&](const fs::path& p) { write(p, noStart); }, false, "f",
         "the map has no start tile"},
        {"no end tile", "g.xml", [&](const fs::path& p) { write(p, noEnd); }, false, "g",
         "the map has no end tile"},
        {"no route", "h.xml", [&](const fs::path& p) { write(p, noRoute); }, false, "h",
         "start tile (0, 1) has no route to an end tile"},
        {"over the reader's limit", "i.xml",
         [](const fs::path& p) {
             // Growing an empty file sets its size to 16777216 + 1 bytes without writing them one
             // by one, and the size alone has to be enough for the verdict.
             write(p, "");
             fs::resize_file(p, zelmo::cmn::Map::kMaxFileBytes + 1);
         },
         false, "i", "the file has 16777217 bytes; a map file may have at most 16777216"},
        {"a folder", "j.xml", [](const fs::path& p) { fs::create_directory(p); }, false, "j",
         "a folder, not a map file"},
#ifndef _WIN32
        // Wine makes no symbolic links; on Windows they need a privilege players seldom have.
        {"a broken link", "k.xml", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); },
         false, "k", "a link to a file that does not exist"},
        {"a link to a map", "l.xml",
         [](const fs::path& p) {
             // The target does not end in .xml, so it gets no entry of its own and the number of
             // entries still equals the number of cases. The link's relative target is looked up
             // from the link's own folder.
             write(p.parent_path() / "target.map", named("Cel"));
             fs::create_symlink("target.map", p);
         },
         true, "Cel", ""},
        // Reading a pipe would wait for a writer that never comes.
        {"a pipe", "m.xml", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false, "m",
         "not a regular file"},
#endif
        {"the designed map's file name", "zelmo_map.xml",
         [](const fs::path& p) { write(p, named("Moja", {"S..E"})); }, true, "Moja", ""},
    };
    TempDir folder;
    for (const FolderCase& c : cases) {
        c.make(folder.path() / c.file);
    }
    // A valid map under another extension. If it were listed, the count below would be one too
    // high.
    write(folder.path() / "notes.txt", named("Nie mapa"));
    const std::vector<MapEntry> entries = playerEntries(folder.path());
    ASSERT_EQ(entries.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const FolderCase& c = cases[i];
        const MapEntry& e = entries[i];
        SCOPED_TRACE(c.what);
        // The id is built from maps/ and the file name, although the folder scanned is a temporary
        // one with another name.
        EXPECT_EQ(e.id, std::string("maps/") + c.file);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.playable, c.playable) << e.reason;
        // True when e.reason starts with c.reason. An empty c.reason matches every text, so
        // playable maps get their own check for an empty reason below.
        EXPECT_EQ(e.reason.rfind(c.reason, 0), 0u) << e.reason;
        EXPECT_EQ(e.map != nullptr, c.playable);
        if (c.playable) {
            EXPECT_TRUE(e.reason.empty());
            // The route is counted in tiles from the first start and includes both ends, so S...E
            // gives 5.
            EXPECT_EQ(e.routeTiles, static_cast<int>(e.map->walk(e.map->starts()[0]).size()));
            EXPECT_EQ(e.width, e.map->width());
        }
    }
    EXPECT_EQ(entries[0].routeTiles, 5);
    EXPECT_EQ(entries[0].width, 5);
    EXPECT_EQ(entries[0].height, 3);
    // The player's zelmo_map.xml is their own map, not the package's.
    EXPECT_EQ(entries.back().routeTiles, 4);
}

TEST(MapCatalog, ShippedMapsComeFirstInTheirOrderThenThePlayersByByteOrder)
{
    TempDir folder;
    // C.xml: capitals come first in byte order (and Windows would take B.xml for b.xml).
    for (const char* file : {"ż.xml", "b.xml", "C.xml", "a b.xml", "a.xml"}) {
        // u8path reads the literal as UTF-8, so ż becomes the right file name also where the
        // system's own encoding is another.
        write(folder.path() / fs::u8path(file), mapXml(kCorridor));
    }
    std::vector<std::string> asked;
    const MapCatalog catalog(
        [&asked](const std::string& id, std::string& bytes) {
            // Records the ids in the order of the calls, to be compared with the shipped list.
            asked.push_back(id);
            bytes = named(id);
            // The last shipped map is missing from this package.
            return id != MapCatalog::shippedIds().back();
        },
        folder.path().u8string());
    std::vector<std::string> ids;
    std::vector<MapEntry> entries = catalog.list();
    for (const MapEntry& e : entries) {
        ids.push_back(e.id);
    }
    std::vector<std::string> expected = MapCatalog::shippedIds();
    // Each shipped id is asked for once and no other id is: the player's files do not go through
    // this function.
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(expected.front(), zelmo::cmn::Game::kMapPath);
    // Compared byte by byte, C (0x43) comes before a (0x61), the space in "a b.xml" (0x20) before
    // the dot in "a.xml" (0x2E), and ż, whose first byte is 0xC5, after all the ASCII names.
    for (const char* id : {"maps/C.xml", "maps/a b.xml", "maps/a.xml", "maps/b.xml", "maps/ż.xml"}) {
        expected.push_back(id);
    }
    EXPECT_EQ(ids, expected);
    const MapEntry& missing = entries[MapCatalog::shippedIds().size() - 1];
    EXPECT_FALSE(missing.playable);
    EXPECT_EQ(missing.reason, "the data package holds no map " + missing.id);
    // The package function wrote the id into the map as its name, so this shows that the name
    // comes from the map's text; without one it would be the file stem.
    EXPECT_EQ(entries[0].name, zelmo::cmn::Game::kMapPath);
}

TEST(MapCatalog, AMissingFolderIsAnEmptyList)
{
    TempDir folder;
    EXPECT_TRUE(playerEntries(folder.path() / "maps").empty());
    // The same path now exists but is a file, which has to count as no folder rather than as an
    // error.
    write(folder.path() / "maps", "a file where the folder would be");
    EXPECT_TRUE(playerEntries(folder.path() / "maps").empty());
}

TEST(MapCatalog, EveryScanReadsTheFilesAgain)
{
    TempDir folder;
    write(folder.path() / "a.xml", named("Pierwsza"));
    // at throws on an empty list, so a scan that finds nothing fails the test instead of reading
    // past the end.
    EXPECT_EQ(playerEntries(folder.path()).at(0).name, "Pierwsza");
    write(folder.path() / "a.xml", named("Druga", {"S.E"}));
    const std::vector<MapEntry> again = playerEntries(folder.path());
    EXPECT_EQ(again.at(0).name, "Druga");
    EXPECT_EQ(again.at(0).routeTiles, 3);
}

TEST(MapCatalog, AScanHandsEntriesOverAsCheckedAndStopsWhenTold)
{
    TempDir folder;
    for (const char* file : {"a.xml", "b.xml", "c.xml"}) {
        write(folder.path() / file, mapXml(kCorridor));
    }
    // No shipped map can be read, yet each of them is still handed to the callback and counts
    // towards the total.
    const MapCatalog catalog([](const std::string&, std::string&) { return false; },
                             folder.path().u8string());
    std::vector<std::string> taken;
    // Room for the shipped maps and two of the three files, so the scan has to end between b.xml
    // and c.xml.
    const std::size_t wanted = MapCatalog::shippedIds().size() + 2;
    catalog.scan([&](MapEntry entry) {
        taken.push_back(entry.id);
        // Returning false ends the scan. The entry is stored first, so the one that fills the
        // quota is still among those taken.
        return taken.size() < wanted;
    });
    ASSERT_EQ(taken.size(), wanted);
    EXPECT_EQ(taken.back(), "maps/b.xml");
}

#ifndef _WIN32
TEST(MapCatalog, AnUnreadableFileIsUnplayable)
{
    TempDir folder;
    // Others may enter the folder, not read the file.
    fs::permissions(folder.path(), fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    write(folder.path() / "a.xml", mapXml(kCorridor));
    // Replaces the whole mode, leaving write access for the owner and read access for nobody.
    fs::permissions(folder.path() / "a.xml", fs::perms::owner_write);
    const std::string path = (folder.path() / "a.xml").string();
    // A process running as root may read a file whatever its mode says, so the check has to run
    // without privileges.
    EXPECT_TRUE(zelmo::test::withoutPrivileges([&path] {
        const MapEntry entry = MapCatalog::readFile("maps/a.xml", path);
        return !entry.playable && entry.reason == "cannot read the map file (Permission denied)";
    }));
}
#endif

TEST(MapCatalog, TheFileStemNamesAMapWithoutAName)
{
    // Everything up to the last slash goes, then one .xml at the end: a.xml.xml keeps its first
    // .xml, and maps/.xml leaves an empty stem, where std::filesystem::path::stem would return
    // .xml.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"maps/a.xml", "a"},    {"zelmo/maps/slimak.xml", "slimak"},
        {"maps/.xml", ""},      {"maps/a.xml.xml", "a.xml"},
        {"plain.xml", "plain"},
    };
    for (const auto& [id, stem] : cases) {
        EXPECT_EQ(MapCatalog::fileStem(id), stem) << id;
    }
}
