#pragma once

#include <SFML/Graphics/Image.hpp>

namespace assetgen {

// How the dirt road runs through a tile; the road's centre line meets each edge it crosses
// in the middle of that edge, so any two road tiles that face each other join.
enum class Road
{
    None,
    Across,
    Down,
    RightDown,
    LeftDown,
    UpRight,
    UpLeft,
    FromLeft
};

// Paints a 48 x 48 ground tile at (ox, oy): grass everywhere, with the road on top. Grass is a
// function of the pixel's place in the tile alone, so every ground tile joins every other.
void paintGround(sf::Image& img, int ox, int oy, Road road);

// Scatters decoration that stays inside the tile.
void paintFlowers(sf::Image& img, int ox, int oy);
void paintTufts(sf::Image& img, int ox, int oy);

}  // namespace assetgen
