#pragma once

#include <SFML/Graphics/Image.hpp>

namespace assetgen {

// Tower sprites on a transparent 48 x 48 tile at (ox, oy); the terrain shows through around them.
void paintBasicLaser(sf::Image& img, int ox, int oy);
void paintChainLaser(sf::Image& img, int ox, int oy);
void paintSlowTower(sf::Image& img, int ox, int oy);
void paintSplashTower(sf::Image& img, int ox, int oy);

}  // namespace assetgen
