#pragma once

#include <SFML/Graphics/Image.hpp>

namespace assetgen {

// Objects standing on a ground tile at (ox, oy); each stays inside its tile.
void paintRocks(sf::Image& img, int ox, int oy);
void paintBush(sf::Image& img, int ox, int oy);
void paintPond(sf::Image& img, int ox, int oy);
// The portal enemies come out of; sits on a road running across the tile.
void paintEntrance(sf::Image& img, int ox, int oy);
// The keep enemies walk into; the road reaches its gate from the left.
void paintBase(sf::Image& img, int ox, int oy);

}  // namespace assetgen
