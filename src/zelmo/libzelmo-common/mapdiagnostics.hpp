#pragma once

#include "vek/common/xmlsource.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

namespace zelmo::cmn {

// One finding about a map file at a place of its text: line and column count from 1 (a column
// is one character, a tab included); line 0 means the file as a whole.
struct MapDiagnostic
{
    enum class Severity
    {
        Warning,  // the game reads the map, though likely not as meant
        Error,    // the game refuses the map
    };

    Severity severity = Severity::Warning;
    int line = 0;
    int column = 0;
    std::string message;
};

// Explains to a map's author how the game reads a map file: why it refuses one, and where it
// reads one differently from what the text seems to say (rows of the wrong length, characters
// without a def, pictures outside the tileset, missing or unconnected start and end tiles).
// The map's own loader and route search stay the judges; this is a second pass beside them
// that only reports, in the order of the text.
class MapDiagnostics
{
public:
    // tilesetColumns: how many tile pictures the tileset holds side by side; 0 leaves the
    // pictures of the defs unchecked.
    explicit MapDiagnostics(int tilesetColumns = 0);

    // Reads the file's bytes as the game reads a map from its package; true when the game
    // accepts the map.
    bool check(const std::string& bytes);

    bool accepted() const { return m_accepted; }
    const std::vector<MapDiagnostic>& diagnostics() const { return m_diagnostics; }
    // The map as the game loaded it; empty when refused.
    const Map& map() const { return *m_map; }
    // The same map to play: the game's reader made it, so a game may take it as it is.
    std::shared_ptr<Map> sharedMap() const { return m_map; }
    // Why a file of this many bytes is refused before it is read (larger than Map::kMaxFileBytes).
    static std::string tooLarge(std::uintmax_t bytes);

    // One line per finding, "PATH:LINE:COLUMN: warning: MESSAGE" (or "PATH: error: MESSAGE" for
    // the whole file), as compilers write them.
    std::string report(const std::string& path) const;

private:
    using Position = vek::cmn::XmlPlace;

    void add(MapDiagnostic::Severity severity, Position at, std::string message);
    void warn(Position at, std::string message)
    {
        add(MapDiagnostic::Severity::Warning, at, std::move(message));
    }
    void refuse(Position at, std::string message)
    {
        add(MapDiagnostic::Severity::Error, at, std::move(message));
    }
    bool checkDocument(const vek::cmn::XmlSource& source, const TiXmlDocument& document);
    void checkDefs(const TiXmlElement& types);
    bool checkSize(const TiXmlElement& root);
    void checkText(const vek::cmn::XmlSource& source, const TiXmlElement& mapElement);
    // Warns at a node inside <map> after which the game reads no more map text (stop is the
    // first node that is not the leading text), when rows follow it.
    void warnTextEnd(const TiXmlNode* stop);
    // The route findings, each at its tile's character.
    void checkRoutes();

    int m_tilesetColumns;
    bool m_accepted = false;
    std::shared_ptr<Map> m_map;
    std::vector<MapDiagnostic> m_diagnostics;
    // Filled while checking: the line of each def by its key, the size, and where each tile's
    // character stands.
    std::map<wchar_t, int> m_defLines;
    int m_width = 0;
    int m_height = 0;
    std::vector<Position> m_tilePositions;  // column-major, like the map's grids
    Position m_textStart;
};

}  // namespace zelmo::cmn
