#pragma once

#include <SFML/Graphics/Image.hpp>

namespace assetgen {

// The sizes of the program's icon, in pixels: the desktop's icon theme takes them all, the
// window shows the 64-pixel one (packed into zelmo.dat).
constexpr int kIconSizes[] = {32, 48, 64, 128, 256};

// The program's icon, size x size: the red laser tower on a rounded tile of grass, drawn for
// that size rather than scaled from another, so that it stays sharp at 32 px.
sf::Image makeIcon(int size);

}  // namespace assetgen
