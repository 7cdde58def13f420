#include "icon.hpp"

#include "figure.hpp"
#include "towers.hpp"

namespace assetgen {

namespace {

// The icon's figures are laid out on a 48-pixel frame, the size of a map tile.
constexpr float kFrame = 48.f;

}  // namespace

sf::Image makeIcon(int size)
{
    sf::Image img;
    img.create(unsigned(size), unsigned(size), sf::Color::Transparent);
    const float scale = float(size) / kFrame;
    const Vec2 centre{size / 2.f, size / 2.f};

    // A tile of grass with a rim, leaving a pixel free for the outline at every size.
    Figure tile;
    tile.scale = scale;
    Part grass =
        part(Shape::box({0.f, 0.f}, {24.f - 1.f / scale, 24.f - 1.f / scale}, 7.f), rgb(84, 146, 58), 5.f);
    tile.parts.push_back(grass);
    drawFigure(img, 0, 0, size, size, centre, 0, tile);

    // The tower fills most of the tile: its turret and barrel must read at 32 px.
    Figure tower = basicLaserFigure();
    tower.scale = scale * 1.15f;
    tower.lift = {0.f, 1.5f * scale};
    drawFigure(img, 0, 0, size, size, centre, 0, tower);
    return img;
}

}  // namespace assetgen
