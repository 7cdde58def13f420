#pragma once

#include <SFML/System/Vector2.hpp>

#include <vector>

namespace zelmo::cmn {
class Map;
}

namespace zelmosim {

// The free tiles for a tower of the given range (pixels), best first: the more tiles of the
// route from the first start tile lie within the range of the tile's centre, the better; among
// equals the upper row first, then the left column. A plan that builds on "the N-th best tile"
// thus means the same on every map.
std::vector<sf::Vector2u> bestTiles(const zelmo::cmn::Map& map, int range);

}  // namespace zelmosim
