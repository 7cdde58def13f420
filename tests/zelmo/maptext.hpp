#pragma once

#include "zelmo/libzelmo-common/map.hpp"

#include <memory>
#include <string>
#include <vector>

namespace zelmo::test {

// The tile types most fixtures use: S start, E end, '.' walkable, '#' blocked.
inline const char* const kStandardDefs = R"(<def id="S" tex_x="3" passable="1" start="1"/>
<def id="E" tex_x="4" passable="1" end="1"/>
<def id="." tex_x="0" passable="1"/>
<def id="#" tex_x="2" passable="0"/>
)";

// A map file whose text is the given rows, one per line; width and height default to the
// size of the rows.
inline std::string mapXml(const std::vector<std::string>& rows, int width = -1, int height = -1,
                          const std::string& defs = kStandardDefs)
{
    if (width < 0) {
        width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    }
    if (height < 0) {
        height = static_cast<int>(rows.size());
    }
    std::string text = "<?xml version=\"1.0\"?>\n<VEK24HZELMOMap width=\"" + std::to_string(width) +
                       "\" height=\"" + std::to_string(height) + "\">\n<types>\n" + defs +
                       "</types>\n<map>\n";
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text + "</map>\n</VEK24HZELMOMap>\n";
}

inline std::shared_ptr<cmn::Map> loadMap(const std::string& xml)
{
    auto map = std::make_shared<cmn::Map>();
    if (!map->loadFromMemory(xml.data(), xml.size())) {
        return nullptr;
    }
    return map;
}

inline std::shared_ptr<cmn::Map> loadRows(const std::vector<std::string>& rows,
                                          const std::string& defs = kStandardDefs)
{
    return loadMap(mapXml(rows, -1, -1, defs));
}

// The directions of every tile as rows of arrows: > < v ^ and '0' for none.
inline std::vector<std::string> arrows(const cmn::Map& map)
{
    std::vector<std::string> rows;
    for (int y = 0; y < map.height(); ++y) {
        std::string row;
        for (int x = 0; x < map.width(); ++x) {
            const sf::Vector2i d = map.direction(x, y);
            row += d.x > 0 ? '>' : d.x < 0 ? '<' : d.y > 0 ? 'v' : d.y < 0 ? '^' : '0';
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace zelmo::test
