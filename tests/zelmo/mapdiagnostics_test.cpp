/*
 * Checks the messages MapDiagnostics gives a map author, with their exact text, position and
 * order, against a table of small map files. Each case goes from a file text through check, and
 * the findings are turned into lines and compared as a whole list. Warnings point at things the
 * game puts up with, errors at things that make it refuse the file. The same bytes then go through
 * Map::loadFromMemory, so the tool and the game's loader cannot drift apart on which files are
 * accepted.
 */
#include "maptext.hpp"

#include "zelmo/libzelmo-common/mapdiagnostics.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zelmo::cmn::MapDiagnostic;
using zelmo::cmn::MapDiagnostics;
using zelmo::test::kStandardDefs;
using zelmo::test::mapXml;

namespace {

// The fixtures' tileset: columns 0 to 4, so the standard defs (columns 0, 2, 3, 4) all fit.
constexpr int kColumns = 5;

// In mapXml's layout the defs are lines 4 to 7 and the first row of the map text is line 10.
constexpr int kFirstRowLine = 10;

// The position in front of a finding, as in "11:2: ". Lines and columns both count from 1, so the
// tile (x, y) of a plain map row is at line kFirstRowLine + y and column x + 1.
std::string at(int line, int column)
{
    return std::to_string(line) + ":" + std::to_string(column) + ": ";
}

// The findings as "LINE:COLUMN: warning: TEXT", in the order given.
std::vector<std::string> findings(const MapDiagnostics& diagnostics)
{
    std::vector<std::string> lines;
    for (const MapDiagnostic& d : diagnostics.diagnostics()) {
        // Everything that is not an Error is printed as a warning.
        const bool error = d.severity == MapDiagnostic::Severity::Error;
        lines.push_back(at(d.line, d.column) + (error ? "error: " : "warning: ") + d.message);
    }
    return lines;
}

// Changes only the first occurrence, so the searched text must be unique or the first one must be
// the one meant. Some cases nest two calls, and the outer one then searches the text the inner one
// has already changed.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t found = text.find(from);
    // A text that is not found would leave the file as it was and the case would test nothing, so
    // this fails the test and names the text.
    EXPECT_NE(found, std::string::npos) << from;
    return found == std::string::npos ? text : text.replace(found, from.size(), to);
}

// Elements of four characters each, so number k starts at column 4 * (k - 1) + 1. In the case of
// too many tags three tags come before them: the XML declaration, the root element and <types>.
// 1021 more reach the limit of 1024, and the finding is at the next one, at column 4 * 1021 + 1 =
// 4085.
std::string manyTags(int n)
{
    std::string tags;
    for (int i = 0; i < n; ++i) {
        tags += "<x/>";
    }
    return tags;
}

// One map file and all that is expected of it.
struct Case
{
    const char* name;
    std::string file;
    // The verdict expected of check, of accepted and of the game's loader alike.
    bool accepted;
    // The complete list in file order, by line and then by column. A finding too many, too few or
    // out of place fails the case.
    std::vector<std::string> expected;
};

const std::string kClean = mapXml({"S..#", "#..#", "#..E"});

// Builds the table. Where a case gives mapXml a width or height, the rows may differ from it on
// purpose; in the others the size has to fit the rows. A row is measured in tiles, not in
// characters: layout characters and those without a def fill no place, so "#..Eabcdefghijkl" is
// still a full row of a map 4 wide. Positions are those of the file as written, so &lt; takes four
// columns and the x after "S&lt;." is at column 7, while a character of two bytes takes one
// column.
std::vector<Case> cases()
{
    const int r1 = kFirstRowLine;
    const int r2 = kFirstRowLine + 1;
    const int r3 = kFirstRowLine + 2;
    // In this table warnings go with accepted files and errors with refused ones. A finding sits
    // where the trouble begins: a row of 6 tiles in a map 4 wide is reported at column 5, the
    // first tile ignored, and a row of 3 tiles at column 4, where the next one would be. Missing
    // rows are reported where the map text ends. When a comment or an element cuts the text short,
    // the rows before it are the only ones counted, so the cut brings further findings with it,
    // such as the end tile that is no longer reached.
    return {
        {"clean", kClean, true, {}},
        {"CR LF line breaks",
         replaced(mapXml({"S..#", "#x..#", "#..E"}, 4), "\n", "\r\n"),
         true,
         {at(r2, 2) + "warning: 'x' has no def; the game skips it"}},
        {"a lone CR ends a row as LF does", replaced(kClean, "S..#\n", "S..#\r"), true, {}},
        // The stray lead byte takes the next two bytes with it: the CR and LF in the file, but in
        // the text the game parses the LF and the '<', so the broken def below is no tag to it.
        {"a stray lead byte before a CR LF",
         replaced(kClean, "<types>\n", "<types>\n\xEF\r\n<def id=\"x\" bad!=\"1\"/>\n"),
         true,
         {}},
        {"nothing after a zero byte is read", kClean + std::string(1, '\0') + manyTags(1100), true, {}},
        {"row longer than the width",
         mapXml({"S..#", "#..##.", "#..E"}, 4),
         true,
         {at(r2, 5) + "warning: row 2 has 6 tiles, the map is 4 wide; the game ignores the rest of the row"}},
        {"row shorter than the width",
         mapXml({"S..#", "#..", "#..E"}, 4),
         true,
         {at(r2, 4) +
          "warning: row 2 has 3 tiles, the map is 4 wide; the game fills the rest with impassable "
          "tiles of tileset column 0"}},
        {"last row shorter, no line break after it",
         replaced(mapXml({"S..#", "#..#", "#.E"}, 4), "#.E\n", "#.E"),
         true,
         {at(r3, 4) +
          "warning: row 3 has 3 tiles, the map is 4 wide; the game fills the rest with impassable "
          "tiles of tileset column 0"}},
        {"fewer rows than the height",
         mapXml({"S..#", "#..E"}, 4, 3),
         true,
         {at(r3, 1) + "warning: the map text has 2 rows, the map is 3 high; the game fills the rest with "
                      "impassable tiles of tileset column 0"}},
        {"more rows than the height",
         mapXml({"S..#", "#..E", "####"}, 4, 2),
         true,
         {at(r3, 1) + "warning: the game ignores the text after row 2, the last row of the map"}},
        {"characters without a def, counted in characters, not bytes",
         mapXml({"S..#", "#..#", "#\xC5\xBC.x.E"}, 4),
         true,
         {at(r3, 2) + "warning: '\xC5\xBC' has no def; the game skips it",
          at(r3, 4) + "warning: 'x' has no def; the game skips it"}},
        {"one finding for each character without a def",
         mapXml({"S.x.#", "#..#", "#x..E"}, 4),
         true,
         {at(r1, 3) + "warning: 'x' has no def; the game skips it (2 times)"}},
        {"past ten characters without a def, one line for the rest",
         mapXml({"S..#", "#..#", "#..Eabcdefghijkl"}, 4), true,
         [&] {
             std::vector<std::string> lines;
             // The letters a to l are twelve characters without a def. The first ten are listed
             // one by one, a at column 5 behind the four tiles and j at column 14.
             for (int i = 0; i < 10; ++i) {
                 lines.push_back(at(r3, 5 + i) + "warning: '" + std::string(1, static_cast<char>('a' + i)) +
                                 "' has no def; the game skips it");
             }
             lines.push_back(at(r3 + 1, 1) + "warning: and 2 more characters without a def");
             return lines;
         }()},
        {"layout characters need no def, a tab is one column",
         mapXml({"\tS..#", "  #..#", "#..E z"}, 4),
         true,
         {at(r3, 6) + "warning: 'z' has no def; the game skips it"}},
        {"a character written as an entity takes its entity's columns",
         mapXml({"S&lt;.x.#", "#..#", "#..E"}, 4),
         true,
         {at(r1, 2) + "warning: '<' has no def; the game skips it",
          at(r1, 7) + "warning: 'x' has no def; the game skips it"}},
        {"map text in CDATA",
         replaced(replaced(mapXml({"S..#", "#.x.#", "#..E"}, 4), "<map>\n", "<map><![CDATA[\n"), "\n</map>",
                  "\n]]></map>"),
         true,
         {at(r2, 3) + "warning: 'x' has no def; the game skips it"}},
        {"tex_x outside the tileset, and one that is not a number",
         mapXml(
             {"S..#", "#..#", "#..E"}, -1, -1,
             replaced(replaced(kStandardDefs, "tex_x=\"2\"", "tex_x=\"5\""), "tex_x=\"3\"", "tex_x=\"-1\"")),
         true,
         {at(4, 1) + "warning: def 'S': tex_x -1 is outside the tileset, which has the columns 0 to 4",
          at(7, 1) + "warning: def '#': tex_x 5 is outside the tileset, which has the columns 0 to 4"}},
        {"defs the game skips, replaces or reads as 0",
         mapXml({"S..#", "#..#", "#..E"}, -1, -1,
                std::string(kStandardDefs) +
                    "<def tex_x=\"1\"/>\n<def id=\"#x\" tex_x=\"1\" passable=\"1a\"/>\n"),
         true,
         {at(8, 1) + "warning: a def without an id is skipped",
          at(9, 1) + "warning: def id \"#x\": only its first character '#' is used",
          at(9, 1) + "warning: def '#' replaces the def on line 7",
          at(9, 1) + "warning: def '#': passable \"1a\" is not a whole number; the game reads 0"}},
        {"no start tile",
         mapXml({"...#", "#..#", "#..E"}),
         true,
         {at(9, 6) + "warning: the map has no start tile (a def with start=\"1\" used in the map text)"}},
        {"no end tile",
         mapXml({"S..#", "#..#", "#..."}),
         true,
         {at(9, 6) + "warning: the map has no end tile (a def with end=\"1\" used in the map text)"}},
        {"an end that no start reaches",
         mapXml({"S..#", "#..#", "#.#E"}),
         true,
         {at(r1, 1) +
              "warning: start tile (0, 0) has no route to an end tile; enemies entering there count as "
              "arrived at once",
          at(r3, 4) + "warning: no route from a start tile leads to the end tile (3, 2)"}},
        {"a second start tile without a route",
         mapXml({"S..#", "#..#", "S#.E"}),
         true,
         {at(r3, 1) +
              "warning: the map has 2 start tiles; enemies enter only at the first, (0, 0); the other "
              "one is never used",
          at(r3, 1) +
              "warning: start tile (0, 2) has no route to an end tile; enemies entering there count as "
              "arrived at once"}},
        {"a second start tile with a route is still never used",
         mapXml({"S..#", "#..#", "S..E"}),
         true,
         {at(r3, 1) +
          "warning: the map has 2 start tiles; enemies enter only at the first, (0, 0); the other "
          "one is never used"}},
        {"a start that is its own end has a route, and every enemy arrives at once",
         mapXml({"X..#"}, -1, -1,
                std::string(kStandardDefs) + "<def id=\"X\" passable=\"1\" start=\"1\" end=\"1\"/>\n"),
         true,
         {at(8, 1) +
          "warning: def 'X' has both start and end; enemies entering on its tiles count as arrived at once"}},
        {"numbers out of range are told from text that is no number",
         mapXml({"S..#", "#..#", "#..E"}, -1, -1,
                replaced(replaced(kStandardDefs, "tex_x=\"3\"", "tex_x=\"4294967296\""), "passable=\"0\"",
                         "passable=\"-99999999999\" start=\" +0\" end=\"1 2\"")),
         true,
         {at(4, 1) + "warning: def 'S': tex_x \"4294967296\" is a whole number out of range (-2147483648 to "
                     "2147483647); the game reads 0",
          at(7, 1) +
              "warning: def '#': passable \"-99999999999\" is a whole number out of range (-2147483648 "
              "to 2147483647); the game reads 0",
          at(7, 1) + "warning: def '#': end \"1 2\" is not a whole number; the game reads 0"}},
        {"a comment inside the map text ends it",
         mapXml({"S..#", "<!-- the road -->", "#..#", "#..E"}, 4, 3),
         true,
         {at(9, 6) + "warning: the map has no end tile (a def with end=\"1\" used in the map text)",
          at(r2, 1) +
              "warning: a comment inside <map> ends the map text; the game reads only the text before "
              "it and ignores the rows after it",
          at(r2, 1) + "warning: the map text has 1 rows, the map is 3 high; the game fills the rest with "
                      "impassable tiles of tileset column 0"}},
        {"an element inside the map text ends it",
         mapXml({"S..#", "#..#<b/>", "#..E"}, 4, 3),
         true,
         {at(9, 6) + "warning: the map has no end tile (a def with end=\"1\" used in the map text)",
          at(r2, 5) + "warning: an element <b> inside <map> ends the map text; the game reads only the text "
                      "before it and ignores the rows after it",
          at(r2, 5) + "warning: the map text has 2 rows, the map is 3 high; the game fills the rest with "
                      "impassable tiles of tileset column 0"}},
        {"a comment after the last row changes nothing",
         mapXml({"S..#", "#..#", "#..E", "<!-- end -->"}, 4, 3),
         true,
         {}},
        {"past ten start tiles without a route, one line for the rest", mapXml({"SSSSSSSSSSSS#E"}), true,
         [&] {
             std::vector<std::string> lines;
             // Starts at x = 0 to 9, each at column x + 1. They are joined to one another, but the
             // wall at x = 12 keeps all twelve from the end tile at x = 13.
             for (int x = 0; x < 10; ++x) {
                 lines.push_back(
                     at(r1, x + 1) + "warning: start tile (" + std::to_string(x) +
                     ", 0) has no route to an end tile; enemies entering there count as arrived at once");
             }
             // Goes in as the second element because it is placed at the second start, column 2.
             // There it shares its position with that start's own finding and comes before it. Of
             // 12 starts only the first is used, which leaves 11.
             lines.insert(lines.begin() + 1, at(r1, 2) +
                                                 "warning: the map has 12 start tiles; enemies enter "
                                                 "only at the first, (0, 0); the other 11 are never used");
             // The eleventh start is at x = 10, so the summary has column 11 and covers x = 10 and
             // 11. Unlike the one for characters without a def, it stands where the first start it
             // covers is.
             lines.push_back(at(r1, 11) + "warning: from here on 2 more start tiles without a route");
             // The end tile gets a finding of its own, since no start reaches it. Being the last
             // tile of the row, it closes the list.
             lines.push_back(at(r1, 14) +
                             "warning: no route from a start tile leads to the end tile (13, 0)");
             return lines;
         }()},
        {"XML error with its line",
         replaced(kClean, "</types>", "</typo>"),
         false,
         {at(8, 1) + "error: XML error: Error reading end tag."}},
        {"no root element",
         "<?xml version=\"1.0\"?>\n<Map width=\"4\" height=\"1\"/>\n",
         false,
         {at(2, 1) + "error: the map file needs a <VEK24HZELMOMap> element at the top"}},
        {"a DOCTYPE with '>' inside hides the root element",
         replaced(kClean, "?>\n", "?>\n<!DOCTYPE VEK24HZELMOMap [<!ELEMENT map (#PCDATA)>]>\n"),
         false,
         {at(2, 1) +
          "error: this DOCTYPE holds a '>' before its end; the game's XML reader ends it there and "
          "reads nothing after it, so it never sees the <VEK24HZELMOMap> element"}},
        {"a plain DOCTYPE is read", replaced(kClean, "?>\n", "?>\n<!DOCTYPE VEK24HZELMOMap>\n"), true, {}},
        {"no types and no map element",
         "<VEK24HZELMOMap width=\"4\" height=\"1\">\n</VEK24HZELMOMap>\n",
         false,
         {at(1, 1) + "error: <VEK24HZELMOMap> has no <types> element",
          at(1, 1) + "error: <VEK24HZELMOMap> has no <map> element"}},
        {"width zero, height missing",
         replaced(replaced(kClean, "width=\"4\"", "width=\"0\""), " height=\"3\"", ""),
         false,
         {at(2, 1) + "error: width \"0\": the map needs a width from 1 to 1024",
          at(2, 1) + "error: no height: the map needs a height from 1 to 1024"}},
        {"height too large",
         replaced(kClean, "height=\"3\"", "height=\"1025\""),
         false,
         {at(2, 1) + "error: height \"1025\": the map needs a height from 1 to 1024"}},
        {"too many tags",
         replaced(kClean, "<types>\n", "<types>\n" + manyTags(1100) + "\n"),
         false,
         {at(4, 4 * 1021 + 1) + "error: more than 1024 tags; a map file may have at most 1024"}},
    };
}

}  // namespace

// Runs every case through the diagnostics and the loader. The checks do not stop at a failure, so
// one run shows all the cases that differ, each under its name.
TEST(MapDiagnostics, FindingsOfSmallMaps)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // New for each case, so no finding can carry over from the file before. The tileset's
        // width is given here because the map file does not state it; the tex_x findings depend on
        // it.
        MapDiagnostics diagnostics(kColumns);
        // The string is passed with its full length, so bytes behind a zero byte reach check too,
        // and it has to leave them out by itself.
        EXPECT_EQ(diagnostics.check(c.file), c.accepted);
        EXPECT_EQ(diagnostics.accepted(), c.accepted);
        EXPECT_EQ(findings(diagnostics), c.expected);
        // The verdict is the loader's own.
        zelmo::cmn::Map map;
        // The size is passed along for the same reason. When the loader's rules change, this line
        // fails until the diagnostics follow.
        EXPECT_EQ(map.loadFromMemory(c.file.data(), c.file.size()), c.accepted);
    }
}
