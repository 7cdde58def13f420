#pragma once

#include "figure.hpp"

#include <SFML/Graphics/Image.hpp>

namespace assetgen {

// Tower sprites on a transparent 48 x 48 tile at (ox, oy); the terrain shows through around them.
void paintBasicLaser(sf::Image& img, int ox, int oy);
// The basic laser tower as drawn on its tile, centred on the frame's origin, 48 px across at scale 1.
Figure basicLaserFigure();
void paintChainLaser(sf::Image& img, int ox, int oy);
void paintSlowTower(sf::Image& img, int ox, int oy);
void paintSplashTower(sf::Image& img, int ox, int oy);

}  // namespace assetgen
