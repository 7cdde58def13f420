#pragma once

#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zelmo::cmn {

// Findings of one kind beyond this many are counted in one line: a map of a million start tiles
// without a route needs no million lines.
inline constexpr std::size_t kMostFindingsOfAKind = 10;

// One finding about the start and end tiles of a loaded map: at a tile, or (none) at the map
// text as a whole.
struct MapRouteFinding
{
    std::optional<sf::Vector2u> tile;
    std::string message;
};

// What a map's author should know about its routes, as the game walks them: no start or no end
// tile, starts beyond the first (never used), starts without a route to an end and ends that no
// route reaches. The map's own route search stays the judge; this only walks what it found.
std::vector<MapRouteFinding> findRouteFindings(const Map& map);

}  // namespace zelmo::cmn
