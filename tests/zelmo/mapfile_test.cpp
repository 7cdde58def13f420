/*
 * Checks how Map reads its XML text: which inputs load, what tiles, starts and ends they give, and
 * which are refused. Most cases take a text from mapXml, change one spot with replaceAll, and
 * compare the result with a compact drawing made by describe. Several tests send the same bytes
 * through loadFromMemory and, by way of a temporary file, through loadFromFile, so that both
 * loaders are held to the same answer. The later tests press on grid size, nesting depth, input
 * that ends at the edge of readable memory, and the cost of the route search.
 */
#include "maptext.hpp"

#include "zelmo/libzelmo-common/map.hpp"

#include <gtest/gtest.h>
#include <tinyxml.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using zelmo::cmn::Map;
using zelmo::test::kStandardDefs;
using zelmo::test::loadMap;
using zelmo::test::mapXml;

namespace {

// Passability as rows of 'o' (walkable) and 'x' (blocked), with the cell's tileX as a digit.
std::vector<std::string> describe(const Map& map)
{
    std::vector<std::string> rows;
    for (int y = 0; y < map.height(); ++y) {
        std::string row;
        for (int x = 0; x < map.width(); ++x) {
            row += map.extension(x, y)->isPassable() ? 'o' : 'x';
            // Each cell adds two characters, so a row of width 4 becomes 8 long. The digit is
            // readable for tileX 0 to 9; 10 would come out as ':'.
            row += static_cast<char>(
                '0' + map.tile(static_cast<std::size_t>(x), static_cast<std::size_t>(y)).tileX);
        }
        rows.push_back(row);
    }
    return rows;
}

// The search resumes behind the inserted text, so turning "\n" into "\r\n" does not find its own
// "\n" again and loop forever. An empty from would match at every position and never end. A from
// that does not occur leaves the text as it was, so the callers' strings must match mapXml's
// output to the letter, line breaks included.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Uses one fixed file name and removes it afterwards, so two calls must not overlap.
bool loadThroughFile(Map& map, const std::string& text)
{
    const std::string path = ::testing::TempDir() + "zelmo_mapfile_test.xml";
    {
        // Binary mode keeps "\r\n" and lone "\r" as given on every platform. The inner block
        // closes the stream, so the whole text is on disk before the map opens the file.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    const bool loaded = map.loadFromFile(path);
    std::remove(path.c_str());
    return loaded;
}

const std::vector<std::string> kExampleRows = {"S..#", "#..#", "#..E"};
// Drawn from kExampleRows with the standard definitions: S is walkable with tex_x 3, '.' walkable
// with 0, '#' blocked with 2 and E walkable with 4, so "S..#" becomes "o3o0o0x2".
const std::vector<std::string> kExampleLayout = {"o3o0o0x2", "x2o0o0x2", "x2o0o0o4"};

}  // namespace

TEST(MapFile, ExampleMapGivesTilesStartsAndEnds)
{
    const auto map = loadMap(mapXml(kExampleRows));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->width(), 4);
    EXPECT_EQ(map->height(), 3);
    EXPECT_EQ(describe(*map), kExampleLayout);
    ASSERT_EQ(map->starts().size(), 1u);
    EXPECT_EQ(map->starts()[0], sf::Vector2u(0, 0));
    ASSERT_EQ(map->ends().size(), 1u);
    // Positions are column first, then row: E is the fourth character of the third row, hence (3,
    // 2).
    EXPECT_EQ(map->ends()[0], sf::Vector2u(3, 2));
    ASSERT_TRUE(map->tileset());
    EXPECT_EQ(map->tileset()->tileWidth(), 48u);
    EXPECT_EQ(map->drawTileset(), map->tileset());
}

// Each variant of the example's text must read exactly as the example does, through both loaders.
TEST(MapFile, LineEndingsBlankLinesAndStrayCharactersReadAsTheExample)
{
    // Blanks and tabs take up no cell, so " S .\t.#" still fills four columns. Characters past the
    // fourth column or the third row are dropped; the extra S and E put there would show up in
    // starts() or ends() if they were counted.
    const std::string plain = mapXml(kExampleRows);
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"CRLF", replaceAll(plain, "\n", "\r\n")},
        {"lone CR", replaceAll(plain, "\n", "\r")},
        {"blank lines", replaceAll(plain, "#..#\n", "\n\n#..#\n\n")},
        {"spaces and tabs between keys", replaceAll(plain, "S..#", " S .\t.#")},
        {"text after the last row", replaceAll(plain, "#..E\n", "#..E\nE..E\nS\n")},
        {"overlong rows", replaceAll(replaceAll(plain, "S..#", "S..#EEE"), "#..#", "#..#S")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Map fromMemory;
        ASSERT_TRUE(fromMemory.loadFromMemory(c.text.data(), c.text.size()));
        EXPECT_EQ(describe(fromMemory), kExampleLayout);
        EXPECT_EQ(fromMemory.starts(), std::vector<sf::Vector2u>{sf::Vector2u(0, 0)});
        EXPECT_EQ(fromMemory.ends(), std::vector<sf::Vector2u>{sf::Vector2u(3, 2)});
        Map fromFile;
        ASSERT_TRUE(loadThroughFile(fromFile, c.text));
        EXPECT_EQ(describe(fromFile), kExampleLayout);
        EXPECT_EQ(fromFile.starts(), fromMemory.starts());
        EXPECT_EQ(fromFile.ends(), fromMemory.ends());
    }
}

// Cells the text does not reach stay blocked with tileX 0, and the load still succeeds. "S." fills
// two of four columns and gives "o3o0x0x0"; the third row has no text at all and gives "x0x0x0x0".
TEST(MapFile, ShortRowsAndMissingRowsKeepBlockedDefaultTiles)
{
    const auto map = loadMap(mapXml({"S.", "..E."}, 4, 3));
    ASSERT_TRUE(map);
    EXPECT_EQ(describe(*map), (std::vector<std::string>{"o3o0x0x0", "o0o0o4o0", "x0x0x0x0"}));
}

TEST(MapFile, LaterDefWithTheSameFirstCharacterWins)
{
    // Both "Xa" and "Xb" answer to the character X, and the later one decides: tile 6, walkable,
    // instead of 5, blocked. The definitions with no id or an empty one must neither fail the load
    // nor change another cell.
    const std::string defs = std::string(kStandardDefs) + R"(<def id="Xa" tex_x="5" passable="0"/>
<def id="Xb" tex_x="6" passable="1"/>
<def tex_x="7" passable="1"/>
<def id="" tex_x="8" passable="1"/>
)";
    const auto map = loadMap(mapXml({"SX.E"}, -1, -1, defs));
    ASSERT_TRUE(map);
    EXPECT_EQ(describe(*map), std::vector<std::string>{"o3o6o0o4"});
}

// Any whole number other than 0 means walkable, with a sign or a leading blank allowed. Text that
// is not entirely a number, or a number too large for a 32-bit int such as 99999999999, leaves the
// tile blocked but does not fail the load.
TEST(MapFile, IntegerAttributesMustBeWholeNumbers)
{
    const struct
    {
        const char* passable;
        bool expected;
    } cases[] = {{"1", true},   {" 1", true},   {"+7", true}, {"-1", true},          {"0", false},
                 {"1x", false}, {"yes", false}, {"", false},  {"99999999999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passable);
        const std::string defs =
            std::string(kStandardDefs) + "<def id=\"P\" tex_x=\"1\" passable=\"" + c.passable + "\"/>\n";
        const auto map = loadMap(mapXml({"SPE"}, -1, -1, defs));
        ASSERT_TRUE(map);
        // P is the middle character of "SPE", so the cell under test is column 1 of row 0.
        EXPECT_EQ(map->extension(1, 0)->isPassable(), c.expected);
    }
}

TEST(MapFile, MalformedFilesFail)
{
    // Where an element is renamed, its opening and closing tags change together, so the text
    // remains well-formed and the loader fails on the missing element, not on the syntax.
    const std::string good = mapXml(kExampleRows);
    // parses: the document is XML, so the map is read and emptied; otherwise it is left alone.
    const struct
    {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"width 0", replaceAll(good, "width=\"4\"", "width=\"0\""), true},
        {"negative height", replaceAll(good, "height=\"3\"", "height=\"-3\""), true},
        {"no height", replaceAll(good, "height=\"3\"", ""), true},
        {"width not a number", replaceAll(good, "width=\"4\"", "width=\"4px\""), true},
        {"no types", replaceAll(replaceAll(good, "<types>", "<kinds>"), "</types>", "</kinds>"), true},
        {"no map", replaceAll(replaceAll(good, "<map>", "<grid>"), "</map>", "</grid>"), true},
        {"wrong root", replaceAll(good, "VEK24HZELMOMap", "ZelmoMap"), true},
        {"not XML", "this is not a map", false},
        {"truncated", good.substr(0, good.size() / 2), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Map map;
        // A good map is loaded first, so that each failure shows what happens to a grid that was
        // already there: emptied, or left whole.
        ASSERT_TRUE(map.loadFromMemory(good.data(), good.size()));
        EXPECT_FALSE(map.loadFromMemory(c.text.data(), c.text.size()));
        if (c.parses) {
            // No tiles, starts or ends remain, and the old grid does not outlive them.
            EXPECT_EQ(map.width(), 0);
            EXPECT_EQ(map.height(), 0);
            EXPECT_EQ(map.extension(0, 0), nullptr);
            EXPECT_TRUE(map.starts().empty());
            EXPECT_TRUE(map.ends().empty());
            // With no grid left, a query for a cell must still give a harmless answer: no
            // building, and no direction.
            EXPECT_FALSE(map.canBuildTower(0, 0));
            EXPECT_EQ(map.direction(0, 0), sf::Vector2i(0, 0));
        } else {
            EXPECT_EQ(describe(map), kExampleLayout);
        }
        Map fromFile;
        EXPECT_FALSE(loadThroughFile(fromFile, c.text));
    }
    Map missing;
    EXPECT_FALSE(missing.loadFromFile(::testing::TempDir() + "no_such_map.xml"));
}

TEST(MapFile, MapTextMayBeMissingOrNotText)
{
    // Without any map text the grid keeps its declared size, but every cell stays at the blocked
    // default and there is no start.
    const std::string noText = replaceAll(mapXml(kExampleRows), "<map>\nS..#\n#..#\n#..E\n</map>", "<map/>");
    const auto empty = loadMap(noText);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->width(), 4);
    EXPECT_TRUE(empty->starts().empty());
    EXPECT_FALSE(empty->extension(0, 0)->isPassable());

    // The rows still follow <b/> here, yet no start is found: text that comes after a leading
    // element is not read as the map.
    const std::string elementFirst = replaceAll(mapXml(kExampleRows), "<map>\n", "<map><b/>");
    const auto notText = loadMap(elementFirst);
    ASSERT_TRUE(notText);
    EXPECT_TRUE(notText->starts().empty());
}

// Sizes are refused before any grid is allocated: 2 billion tiles would exhaust memory.
TEST(MapFile, OversizedGridsAreRefused)
{
    // 65536 x 32768 is 2147483648, one more than a 32-bit int can hold, so a check on an int
    // product would go wrong there. One side just over kMaxSide is refused even when the other is
    // 1, while both sides exactly at kMaxSide must load.
    const struct
    {
        int width;
        int height;
        bool loads;
    } cases[] = {{2000000000, 1, false},        {1, 2000000000, false},
                 {65536, 32768, false},         {Map::kMaxSide + 1, 1, false},
                 {1, Map::kMaxSide + 1, false}, {Map::kMaxSide, Map::kMaxSide, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto map = loadMap(mapXml({"S.E"}, c.width, c.height));
        EXPECT_EQ(static_cast<bool>(map), c.loads);
        if (map) {
            EXPECT_EQ(map->width(), c.width);
            EXPECT_EQ(map->height(), c.height);
            // From the middle of "S.E" the way to E leads one column to the right.
            EXPECT_EQ(map->direction(1, 0), sf::Vector2i(1, 0));
        }
    }
}

// TinyXML parses nesting recursively; 100 000 nested elements overflowed the stack.
TEST(MapFile, DeeplyNestedFilesFailWithoutCrashing)
{
    // Every <a> is closed again below, so the text is well-formed and is not refused for a syntax
    // slip.
    std::string text = "<VEK24HZELMOMap width=\"1\" height=\"1\"><types/><map>S</map>";
    for (int i = 0; i < 100000; ++i) {
        text += "<a>";
    }
    for (int i = 0; i < 100000; ++i) {
        text += "</a>";
    }
    text += "</VEK24HZELMOMap>";
    Map map;
    EXPECT_FALSE(map.loadFromMemory(text.data(), text.size()));
    EXPECT_FALSE(loadThroughFile(map, text));

    // Ordinary files with many definitions stay well inside the limit.
    std::string defs = kStandardDefs;
    // The definitions stand side by side, so their number adds no depth. The ids run from a to z
    // and start over at i = 26; none of them replaces S, E, '.' or '#', so the example map still
    // has its tiles.
    for (int i = 0; i < 300; ++i) {
        defs += "<!-- spare --><def id=\"" + std::string(1, static_cast<char>('a' + i % 26)) +
                "\" tex_x=\"1\"/>\n";
    }
    EXPECT_TRUE(loadMap(mapXml(kExampleRows, -1, -1, defs)));
}

namespace {

// Bytes followed by their terminating zero at the very end of a readable page, with an
// unreadable page after it: any read past the terminator faults.
class GuardedText
{
public:
    // Takes two pages in one piece, both writable at first, and then closes the second. The text
    // with its zero must fit into one page.
    explicit GuardedText(const std::string& text) : m_page(pageSize())
    {
#ifdef _WIN32
        void* memory = VirtualAlloc(nullptr, 2 * m_page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        EXPECT_NE(memory, nullptr);
        m_memory = static_cast<char*>(memory);
        DWORD previous = 0;
        VirtualProtect(m_memory + m_page, m_page, PAGE_NOACCESS, &previous);
#else
        void* memory = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(memory, MAP_FAILED);
        m_memory = static_cast<char*>(memory);
        mprotect(m_memory + m_page, m_page, PROT_NONE);
#endif
        // Places the zero on the last byte of the first page. With a page of 4096 bytes and a text
        // of 75, the text starts at offset 4020, the zero sits at 4095, and offset 4096 is already
        // unreadable.
        m_text = m_memory + m_page - text.size() - 1;
        std::copy(text.begin(), text.end(), m_text);
        m_text[text.size()] = '\0';
        m_size = text.size();
    }
    ~GuardedText()
    {
#ifdef _WIN32
        // MEM_RELEASE needs the address VirtualAlloc returned and a size of 0; munmap below is
        // given the full length of both pages.
        VirtualFree(m_memory, 0, MEM_RELEASE);
#else
        munmap(m_memory, 2 * m_page);
#endif
    }
    // A copy would hold the same pages and release them a second time.
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    const char* text() const
    {
        return m_text;
    }
    std::size_t size() const
    {
        return m_size;
    }

private:
    // Asked of the system at run time, because access rights are set for whole pages and their
    // size differs between machines.
    static std::size_t pageSize()
    {
#ifdef _WIN32
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize;
#else
        return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    }

    // The length of one page; the mapping is twice as long.
    std::size_t m_page;
    char* m_memory = nullptr;
    char* m_text = nullptr;
    // Length without the terminating zero, as loadFromMemory expects it.
    std::size_t m_size = 0;
};

}  // namespace

// TinyXML reads up to three bytes past the end of its input when the text ends inside a UTF-8
// sequence; the loaders hand it a copy followed by zero bytes.
TEST(MapFile, TextEndingInsideAUtf8SequenceIsReadSafely)
{
    // In UTF-8 the byte F0 announces four bytes, E2 three and D9 two. Each text stops before its
    // last sequence is complete, so a parser that steps by the announced length passes the
    // terminator.
    const std::string endings[] = {
        "<?xml version='1.0'?><VEK24HZELMOMap width='1' height='1'><types/><map>\xF0",
        "\xEF\xBB\xBF<VEK24HZELMOMap width='1'><types/><map>S\xE2\x82",
        "<?xml version='1.0'?><VEK24HZELMOMap width='\xF0",
        // Found by fuzzing: a two-byte sequence cut off right after a start tag.
        "<?xml version='1.0'?><VEK24HZELMOMap width='1'>\xD9"};
    for (const std::string& text : endings) {
        SCOPED_TRACE(text);
        const GuardedText guarded(text);
        // Proves that the ending really drives TinyXML into the closed page; without this the
        // loader's check below would show little. The statement runs in a child process, so its
        // death does not end the test.
        EXPECT_DEATH(
            {
                TiXmlDocument document;
                document.Parse(guarded.text());
            },
            "");
        Map map;
        EXPECT_FALSE(map.loadFromMemory(guarded.text(), guarded.size()));
        EXPECT_FALSE(loadThroughFile(map, text));
    }
}

TEST(MapFile, OversizedInputIsRefused)
{
    std::string text = mapXml(kExampleRows);
    // The dots go inside <map>, so the text stays well-formed and exceeds the limit by the length
    // of the example itself.
    text.insert(text.find("</map>"), std::string(Map::kMaxFileBytes, '.'));
    Map map;
    EXPECT_FALSE(map.loadFromMemory(text.data(), text.size()));
    EXPECT_FALSE(loadThroughFile(map, text));
    // A null pointer with a length must be refused before anything is read from it.
    EXPECT_FALSE(map.loadFromMemory(nullptr, 10));
}

// A grid full of start tiles asks for one search per tile (here some 27 million expansions in
// all); the loader gives up at its budget instead of running for minutes, or hours on 1024 x 1024.
TEST(MapFile, RouteSearchThatWouldRunForHoursFails)
{
    // That is 90 000 tiles, 89 999 of them starts once E takes the corner. Their distances to E,
    // counted in steps along rows and columns, average about 299 and add up to some 26.9 million.
    // The sum grows with the cube of the side, so a smaller side may fall within the budget and
    // load.
    const int side = 300;
    std::vector<std::string> rows(side, std::string(side, 'S'));
    rows[0][0] = 'E';
    EXPECT_FALSE(loadMap(mapXml(rows)));
}
