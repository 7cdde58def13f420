#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>

namespace assetgen {

// What a map file's layout offers: the walk from the first start tile to the nearest end tile
// and the places to build beside it.
struct MapReport
{
    int width = 0;
    int height = 0;
    int starts = 0;
    int ends = 0;
    int routeTiles = 0;          // tiles walked, start and end included; 0 when no end is reached
    int passableOffRoute = 0;    // passable tiles the route does not use
    int reach = 0;               // pixels: the range of the first tower of the shop
    int buildableNearRoute = 0;  // impassable tiles within reach of a route tile's centre
};

// Reads the map file at `mapPath` as the game does and draws it with the given pictures, with
// one tower of each kind and one enemy of each kind placed along the route, into `out`.
// `messages` receives the map's diagnostics, one line each. Returns false when the file cannot
// be read or the game would refuse the map.
bool previewMap(const std::string& mapPath, const sf::Image& tileset, const sf::Image& enemies,
                sf::Image& out, MapReport& report, std::string& messages);

}  // namespace assetgen
