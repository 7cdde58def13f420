/*
 * Runs the map loader on a map's bytes and then reads the same text a second time to explain the
 * result as errors and warnings. check drives it all: the loader's verdict is taken first, the
 * text is parsed again, and checkDocument passes the parts to checkDefs, checkSize and checkText
 * in that order. Each step leaves state for the next: the def keys decide which characters are
 * tiles, the size bounds the rows, and the recorded tile positions let checkRoutes place its
 * findings. The second pass never changes the verdict; it only adds findings, which are sorted by
 * place at the end.
 */
#include "zelmo/libzelmo-common/mapdiagnostics.hpp"
#include "zelmo/libzelmo-common/maproutefindings.hpp"

#include "vek/common/textutils.hpp"
#include "vek/common/xmlsource.hpp"
#include "vek/common/xmltext.hpp"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace zelmo::cmn {

namespace {

std::string quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

// A character of the map text as a reader sees it: itself when printable, its code otherwise.
std::string shown(wchar_t c)
{
    // The first character past the ASCII controls and the space is shown as itself: '#' gives
    // "'#'", while a tab gives "U+0009". Delete (0x7F) lies above the space but has no visible
    // form, so it is excluded by hand.
    if (c > L' ' && c != 0x7F) {
        return "'" + vek::cmn::toUtf8(std::wstring(1, c)) + "'";
    }
    // Room enough for "U+", the eight hex digits a 32-bit value can need, and the closing null.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

// A DOCTYPE as TinyXML keeps it: the text between '<' and its first '>'.
bool isDoctype(const std::string& value)
{
    const std::string keyword = "!DOCTYPE";
    if (value.size() < keyword.size()) {
        return false;
    }
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        // Upper-casing only the value makes "!doctype" match too, since the keyword is already in
        // capitals. The cast matters because toupper is undefined for a negative char, which a
        // UTF-8 byte can be.
        if (std::toupper(static_cast<unsigned char>(value[i])) != keyword[i]) {
            return false;
        }
    }
    return true;
}

// Characters the map text may hold for layout without a def: they are skipped like any
// character without one, but nobody means them as tiles.
bool isLayout(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

}  // namespace

// The map starts as an empty Map rather than null, so map() may be called before the first check.
MapDiagnostics::MapDiagnostics(int tilesetColumns)
    : m_tilesetColumns(tilesetColumns), m_map(std::make_shared<Map>())
{}

// Can be called again for another file: the findings, def lines, tile positions and size of the
// previous run are dropped first.
bool MapDiagnostics::check(const std::string& bytes)
{
    m_diagnostics.clear();
    m_defLines.clear();
    m_tilePositions.clear();
    m_width = 0;
    m_height = 0;
    // A new Map instead of a reload of the old one, so a map handed out earlier through sharedMap
    // stays as its holder got it.
    m_map = std::make_shared<Map>();
    // This is the only place the verdict is set. Everything below looks for words to go with it.
    m_accepted = m_map->loadFromMemory(bytes.data(), bytes.size());

    // The text the loader parses, so that every finding is about what the game reads: TinyXML
    // steps over a multi-byte sequence whole, so a line break written otherwise can move where
    // it sees the next tag.
    const std::string text = Map::xmlText(bytes);
    const vek::cmn::XmlSource source(text);
    // The limits are tested before the parse, the size first, so a text over either one is never
    // given to the XML parser here.
    if (bytes.size() > Map::kMaxFileBytes) {
        refuse({}, tooLarge(bytes.size()));
    } else if (!vek::cmn::startTagsWithin(text, Map::kMaxTags)) {
        // Points at the first tag beyond the limit, which is why one is added to the permitted
        // number.
        refuse(source.placeAt(source.startTag(Map::kMaxTags + 1)),
               "more than " + std::to_string(Map::kMaxTags) + " tags; a map file may have at most " +
                   std::to_string(Map::kMaxTags));
    } else {
        TiXmlDocument document;
        // One column per tab, as for every other character.
        document.SetTabSize(1);
        Map::parseXml(document, text);
        if (document.Error()) {
            refuse({document.ErrorRow(), document.ErrorCol()},
                   std::string("XML error: ") + document.ErrorDesc());
        } else if (checkDocument(source, document) && !m_accepted) {
            // Everything the reader checks has passed: only the route search can have given up.
            refuse(m_textStart, "the route search gives up on this map (too many tiles to search)");
        }
    }
    // Keeps the rule that a refused map has at least one error to show: if the loader said no but
    // the second pass found only warnings or nothing, a general error for the whole file is added.
    if (!m_accepted && std::none_of(m_diagnostics.begin(), m_diagnostics.end(), [](const MapDiagnostic& d) {
            return d.severity == MapDiagnostic::Severity::Error;
        })) {
        refuse({}, "the game does not accept this map");
    }
    // Routes are looked at only on an accepted map, since the walk uses what the loader built in
    // m_map.
    if (m_accepted) {
        checkRoutes();
    }
    std::stable_sort(m_diagnostics.begin(), m_diagnostics.end(),
                     [](const MapDiagnostic& a, const MapDiagnostic& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
    return m_accepted;
}

std::string MapDiagnostics::tooLarge(std::uintmax_t bytes)
{
    return "the file has " + std::to_string(bytes) + " bytes; a map file may have at most " +
           std::to_string(Map::kMaxFileBytes);
}

// A finding without a line gets the path alone; any other gets ":LINE:COLUMN" after it, as in
// "a.xml:3:7: warning: ...".
std::string MapDiagnostics::report(const std::string& path) const
{
    std::string text;
    for (const MapDiagnostic& d : m_diagnostics) {
        text += path;
        if (d.line > 0) {
            text += ":" + std::to_string(d.line) + ":" + std::to_string(d.column);
        }
        text += d.severity == MapDiagnostic::Severity::Error ? ": error: " : ": warning: ";
        text += d.message + "\n";
    }
    return text;
}

void MapDiagnostics::add(MapDiagnostic::Severity severity, Position at, std::string message)
{
    // Without a line a column would mean nothing, so it is forced to 0, which also lets such
    // findings compare equal in the sort.
    m_diagnostics.push_back({severity, at.line, at.line > 0 ? at.column : 0, std::move(message)});
}

// Returns true only when the root, both of its parts and the size are in order, which is what
// check needs before it may blame the route search for a refusal.
bool MapDiagnostics::checkDocument(const vek::cmn::XmlSource& source, const TiXmlDocument& document)
{
    const TiXmlElement* root = document.FirstChildElement(Map::kRootElement);
    if (!root) {
        // TinyXML ends a DOCTYPE at its first '>' and quietly stops reading where the rest of it
        // follows, so a DOCTYPE with '>' inside (an internal subset) hides every element after it.
        const TiXmlNode* last = document.LastChild();
        const TiXmlUnknown* unknown = last ? last->ToUnknown() : nullptr;
        if (unknown && isDoctype(unknown->Value())) {
            refuse(vek::cmn::XmlSource::placeOf(*unknown),
                   std::string("this DOCTYPE holds a '>' before its end; the game's XML reader ends it "
                               "there and reads nothing after it, so it never sees the <") +
                       Map::kRootElement + "> element");
            return false;
        }
        const TiXmlElement* first = document.FirstChildElement();
        refuse(first ? vek::cmn::XmlSource::placeOf(*first) : Position{},
               std::string("the map file needs a <") + Map::kRootElement + "> element at the top");
        return false;
    }
    const TiXmlElement* types = root->FirstChildElement("types");
    const TiXmlElement* mapElement = root->FirstChildElement("map");
    // Both names are tried before the function gives up, so an author who lacks both elements
    // hears of both at once.
    for (const auto& [element, name] : {std::pair{types, "types"}, std::pair{mapElement, "map"}}) {
        if (!element) {
            refuse(vek::cmn::XmlSource::placeOf(*root),
                   std::string("<") + Map::kRootElement + "> has no <" + name + "> element");
        }
    }
    if (!types || !mapElement) {
        return false;
    }
    // The defs come first because checkText needs their keys, and because their warnings are then
    // given even when the size is refused.
    checkDefs(*types);
    if (!checkSize(*root)) {
        return false;
    }
    checkText(source, *mapElement);
    return true;
}

// Fills m_defLines with every def that has a usable key and warns where its attributes will not be
// read as they look.
void MapDiagnostics::checkDefs(const TiXmlElement& types)
{
    for (const TiXmlElement* def = types.FirstChildElement("def"); def;
         def = def->NextSiblingElement("def")) {
        const Position at = vek::cmn::XmlSource::placeOf(*def);
        const char* id = def->Attribute("id");
        const std::wstring key = id ? vek::cmn::toWide(id) : std::wstring();
        if (key.empty()) {
            warn(at, "a def without an id is skipped");
            continue;
        }
        // Only key[0] counts from here on, so the ids "ab" and "ac" are one def to this check, and
        // the second is reported as replacing the first.
        if (key.size() > 1) {
            warn(at, "def id " + quoted(id) + ": only its first character " + shown(key[0]) + " is used");
        }
        const auto earlier = m_defLines.find(key[0]);
        if (earlier != m_defLines.end()) {
            warn(at, "def " + shown(key[0]) + " replaces the def on line " + std::to_string(earlier->second));
        }
        // Stored after the lookup and always overwritten: of three defs with one key, the third is
        // reported as replacing the second, not the first.
        m_defLines[key[0]] = at.line;
        std::int32_t texX = 0;
        bool start = false;
        bool end = false;
        for (const char* name : {"tex_x", "passable", "start", "end"}) {
            const char* text = def->Attribute(name);
            std::int32_t value = 0;
            // An absent attribute is no finding; it just counts as 0. Only a text that is there
            // but cannot be read as a 32-bit number is reported, with different words for one that
            // is too large and one that is no number.
            if (text && !vek::cmn::tryParseInt(vek::cmn::toWide(text), value)) {
                warn(at, "def " + shown(key[0]) + ": " + name + " " + quoted(text) +
                             (vek::cmn::isIntegerText(vek::cmn::toWide(text))
                                  ? " is a whole number out of range (" + std::to_string(INT32_MIN) + " to " +
                                        std::to_string(INT32_MAX) + ")"
                                  : std::string(" is not a whole number")) +
                             "; the game reads 0");
            }
            const std::string attribute = name;
            if (attribute == "tex_x") {
                texX = value;
            } else if (attribute == "start") {
                start = value != 0;
            } else if (attribute == "end") {
                end = value != 0;
            }
        }
        if (start && end) {
            warn(at, "def " + shown(key[0]) +
                         " has both start and end; enemies entering on its tiles count as arrived at once");
        }
        // With 8 columns, tex_x 7 is the last that passes and 8 is reported. A column count of 0
        // turns the test off.
        if (m_tilesetColumns > 0 && (texX < 0 || texX >= m_tilesetColumns)) {
            warn(at, "def " + shown(key[0]) + ": tex_x " + std::to_string(texX) +
                         " is outside the tileset, which has the columns 0 to " +
                         std::to_string(m_tilesetColumns - 1));
        }
    }
}

// Leaves the size in m_width and m_height. On false the caller must not go on to the map text,
// whose position table is sized by these two numbers.
bool MapDiagnostics::checkSize(const TiXmlElement& root)
{
    bool fine = true;
    // The loop does not stop at a bad width, so a bad height is reported in the same run.
    for (const auto& [name, size] : {std::pair{"width", &m_width}, std::pair{"height", &m_height}}) {
        const char* text = root.Attribute(name);
        std::int32_t value = 0;
        const bool read = text && vek::cmn::tryParseInt(vek::cmn::toWide(text), value);
        if (!read || value <= 0 || value > Map::kMaxSide) {
            refuse(vek::cmn::XmlSource::placeOf(root),
                   std::string(text ? std::string(name) + " " + quoted(text) : "no " + std::string(name)) +
                       ": the map needs a " + name + " from 1 to " + std::to_string(Map::kMaxSide));
            fine = false;
        }
        *size = value;
    }
    return fine;
}

// Retraces how the characters of the map text fall into the grid, noting where each tile came from
// and where text and size disagree. Needs the keys from checkDefs and a size that checkSize let
// through.
void MapDiagnostics::checkText(const vek::cmn::XmlSource& source, const TiXmlElement& mapElement)
{
    const TiXmlNode* first = mapElement.FirstChild();
    const TiXmlText* node = first ? first->ToText() : nullptr;
    // If the leading node is text, whatever comes after it ends the map text; if not, the first
    // node itself already does.
    warnTextEnd(node ? first->NextSibling() : first);
    m_textStart = vek::cmn::XmlSource::placeOf(mapElement);
    std::wstring text;
    std::vector<Position> places;
    if (node) {
        text = vek::cmn::toWide(node->Value());
        places = source.placesOf(*node, text);
        m_textStart = vek::cmn::XmlSource::placeOf(*node);
    }
    // Just after the text, where the missing rows would go.
    Position end = m_textStart;
    // A text that ends with a line break has its end at column 1 of the next line; any other ends
    // one column after its last character.
    if (!places.empty()) {
        end = places.back();
        if (text.back() == L'\n') {
            end = {end.line + 1, 1};
        } else {
            ++end.column;
        }
    }
    // Every tile starts out at the beginning of the text, so a tile the text never supplies still
    // has a place to report.
    m_tilePositions.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
                           m_textStart);

    // The characters without a def: where each first appears and how often.
    std::map<wchar_t, std::pair<Position, int>> unknown;
    // column counts the tiles accepted in the current row, not characters, so skipped characters
    // do not move it.
    int column = 0;
    int row = 0;
    int cut = 0;  // characters past the width in this row
    Position firstCut;
    std::size_t i = 0;
    auto endRow = [&](Position at) {
        // In a map 5 wide, a row of 7 tiles gives column 5 and cut 2: the message says 7 and
        // points at the sixth tile.
        if (cut > 0) {
            warn(firstCut, "row " + std::to_string(row + 1) + " has " + std::to_string(column + cut) +
                               " tiles, the map is " + std::to_string(m_width) +
                               " wide; the game ignores the rest of the row");
        } else if (column < m_width) {
            warn(at, "row " + std::to_string(row + 1) + " has " + std::to_string(column) +
                         " tiles, the map is " + std::to_string(m_width) +
                         " wide; the game fills the rest with impassable tiles of tileset column 0");
        }
    };
    for (; i < text.size() && row < m_height; ++i) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            // A line break ends a row only if the row has a tile. Blank lines, and lines made up
            // of characters without a def, therefore use up no row, and row numbers in the
            // messages can differ from line numbers.
            if (column > 0) {
                endRow(places[i]);
                column = 0;
                cut = 0;
                ++row;
            }
            continue;
        }
        // The def is looked up before the layout test, so a space or tab that has a def is a tile
        // like any other.
        if (m_defLines.count(c) == 0) {
            if (!isLayout(c)) {
                // try_emplace keeps the entry that is already there, so the place stays that of
                // the first appearance while the count grows.
                auto& entry = unknown.try_emplace(c, places[i], 0).first->second;
                ++entry.second;
            }
            continue;
        }
        if (column >= m_width) {
            if (cut++ == 0) {
                firstCut = places[i];
            }
            continue;
        }
        // Column by column: in a map 2 high, the tile at column 2, row 1 goes to index 2 * 2 + 1 =
        // 5. checkRoutes must use the same formula.
        m_tilePositions[static_cast<std::size_t>(column) * static_cast<std::size_t>(m_height) +
                        static_cast<std::size_t>(row)] = places[i];
        ++column;
    }
    if (row < m_height) {
        // The last row may end with the text instead of a line break, so it has to be closed here
        // before the missing rows are counted.
        if (column > 0) {
            endRow(end);
            ++row;
        }
        if (row < m_height) {
            warn(end, "the map text has " + std::to_string(row) + " rows, the map is " +
                          std::to_string(m_height) +
                          " high; the game fills the rest with impassable tiles of tileset column 0");
        }
    }
    // Continues with the index at which the grid became full. One warning at the first character
    // that is not layout is enough for all of the surplus.
    for (; i < text.size(); ++i) {
        if (text[i] != L'\n' && !isLayout(text[i])) {
            warn(places[i], "the game ignores the text after row " + std::to_string(m_height) +
                                ", the last row of the map");
            break;
        }
    }
    std::size_t reported = 0;
    for (const auto& [c, seen] : unknown) {
        // The entries come in order of character code. With 13 unknown characters, ten get their
        // own warning and one line reports the other 3.
        if (++reported > kMostFindingsOfAKind) {
            warn(end, "and " + std::to_string(unknown.size() - kMostFindingsOfAKind) +
                          " more characters without a def");
            break;
        }
        warn(seen.first,
             shown(c) + " has no def; the game skips it" +
                 (seen.second > 1 ? " (" + std::to_string(seen.second) + " times)" : std::string()));
    }
}

void MapDiagnostics::warnTextEnd(const TiXmlNode* stop)
{
    // Only rows that follow matter: a comment after the last row changes nothing.
    bool rowsFollow = false;
    // Looks at the text nodes directly inside <map>, from stop on; text nested in a child element
    // does not count. A null stop skips the loop, leaves the flag false and returns before stop is
    // used.
    for (const TiXmlNode* node = stop; node && !rowsFollow; node = node->NextSibling()) {
        const TiXmlText* text = node->ToText();
        const std::wstring value = text ? vek::cmn::toWide(text->Value()) : std::wstring();
        rowsFollow = value.find_first_not_of(L" \t\n") != std::wstring::npos;
    }
    if (!rowsFollow) {
        return;
    }
    std::string what = "a markup node";
    if (stop->ToComment()) {
        what = "a comment";
    } else if (const TiXmlElement* element = stop->ToElement()) {
        what = std::string("an element <") + element->Value() + ">";
    } else if (stop->ToDeclaration() || stop->ToUnknown()) {
        what = "a <! or <? tag";
    }
    warn(vek::cmn::XmlSource::placeOf(*stop),
         what + " inside <map> ends the map text; the game reads only the text before it and ignores the "
                "rows after it");
}

void MapDiagnostics::checkRoutes()
{
    for (const MapRouteFinding& finding : findRouteFindings(*m_map)) {
        // Findings without a tile belong to the map text as a whole and are put at its start.
        Position at = m_textStart;
        if (finding.tile) {
            const std::size_t index =
                static_cast<std::size_t>(finding.tile->x) * static_cast<std::size_t>(m_height) +
                finding.tile->y;
            if (index < m_tilePositions.size()) {
                at = m_tilePositions[index];
            }
        }
        warn(at, finding.message);
    }
}

}  // namespace zelmo::cmn
