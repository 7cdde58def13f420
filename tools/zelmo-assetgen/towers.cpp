/*
 * Composes four tower sprites from simple shapes and paints each onto one 48 px tile. A figure
 * holds a shadow and a list of parts, added from the base plate up to the lights, and draw places
 * its origin at the tile's centre. Coordinates are pixels from that centre with y pointing down,
 * so a barrel at negative y points up. Patterns recolour a part point by point from its colour,
 * the position and the depth inside the shape.
 */
#include "towers.hpp"

#include "figure.hpp"
#include "sheets.hpp"

#include "vek/core/mathconstants.hpp"

#include <cmath>

namespace assetgen {

using vek::core::kPiF;

namespace {

void draw(sf::Image& img, int ox, int oy, const Figure& fig)
{
    // The figure's origin lands on (24, 24) of the tile, so a shape has to stay within 24 px of
    // the origin on both axes to fit.
    drawFigure(img, ox, oy, kTileSize, kTileSize, {kTileSize / 2.f, kTileSize / 2.f}, 0, fig);
}

Part glowing(Shape s, Rgb c, int group)
{
    Part p = part(std::move(s), c);
    p.glow = true;
    p.group = group;
    // A bright core inside a glowing rim.
    p.pattern = [](Rgb col, Vec2, float depth) {
        // Only points deeper than 1.2 are pulled towards a warm white; a shape that is nowhere
        // that deep keeps its plain colour.
        return depth > 1.2f ? mix(col, rgb(255, 255, 240), 0.45f) : col;
    };
    return p;
}

// Darkens a point that lies within size of one of count centres spread evenly on a circle round
// the origin. The lambda copies its settings, so the pattern outlives this call.
Pattern bolts(float radius, int count, float size)
{
    return [=](Rgb c, Vec2 p, float) {
        for (int k = 0; k < count; ++k) {
            // The half step keeps bolts off the starting axis: with a count of 8 they sit at 22.5,
            // 67.5, 112.5 degrees and so on, clear of a barrel that runs straight up.
            const float a = (static_cast<float>(k) + 0.5f) * 2.f * kPiF / static_cast<float>(count);
            const Vec2 b{std::cos(a) * radius, std::sin(a) * radius};
            if (length(p - b) < size) {
                return c * 0.6f;
            }
        }
        return c;
    };
}

// Corners of a regular polygon round the origin, the first at angle turn. Six sides turned by kPiF
// / 6 put corners at 30, 90, 150, 210, 270 and 330 degrees, so one points straight up and one
// straight down.
std::vector<Vec2> regular(int sides, float radius, float turn)
{
    std::vector<Vec2> pts;
    for (int k = 0; k < sides; ++k) {
        const float a = turn + static_cast<float>(k) * 2.f * kPiF / static_cast<float>(sides);
        pts.push_back({std::cos(a) * radius, std::sin(a) * radius});
    }
    return pts;
}

}  // namespace

Figure basicLaserFigure()
{
    Figure fig;
    // One pixel wider than the base, so that a thin rim of shadow shows all round it.
    fig.shadow = Shape::circle({0.f, 0.f}, 16.f);
    fig.shadowAlpha = 80.f;
    Part base = part(Shape::circle({0.f, 0.f}, 15.f), rgb(140, 138, 146), 5.f);
    base.pattern = bolts(12.5f, 8, 1.f);
    fig.parts.push_back(base);
    // The box is given by its centre and half sizes: it spans y from -19 to -3, and its lower end
    // reaches under the turret, whose top edge is at y = -8, so no gap opens between them.
    Part barrel = part(Shape::box({0.f, -11.f}, {2.5f, 8.f}, 1.f), rgb(80, 80, 92), 2.5f);
    barrel.group = 1;
    fig.parts.push_back(barrel);
    Part muzzle = part(Shape::box({0.f, -17.5f}, {3.5f, 2.f}, 1.f), rgb(70, 70, 80), 2.f);
    muzzle.group = 1;
    fig.parts.push_back(muzzle);
    Part turret = part(Shape::circle({0.f, 1.f}, 9.f), rgb(196, 44, 40), 6.f);
    turret.gloss = 0.55f;
    turret.group = 2;
    fig.parts.push_back(turret);
    fig.parts.push_back(glowing(Shape::circle({0.f, 1.f}, 3.f), rgb(255, 90, 70), 3));
    fig.parts.push_back(glowing(Shape::box({0.f, -19.f}, {1.5f, 1.f}), rgb(255, 110, 90), 4));
    return fig;
}

void paintBasicLaser(sf::Image& img, int ox, int oy)
{
    draw(img, ox, oy, basicLaserFigure());
}

void paintChainLaser(sf::Image& img, int ox, int oy)
{
    Figure fig;
    fig.shadow = Shape::polygon(regular(6, 17.f, kPiF / 6.f));
    fig.shadowAlpha = 80.f;
    Part base = part(Shape::polygon(regular(6, 16.f, kPiF / 6.f)), rgb(100, 116, 158), 3.f);
    base.pattern = [](Rgb c, Vec2, float depth) {
        return (depth > 3.f && depth < 4.2f) ? c * 0.78f : c;
    };
    fig.parts.push_back(base);
    // Numbers the pylons and their lights one after the other, 1 to 6, then the coil 7 and its
    // light 8.
    int group = 1;
    for (int k = 0; k < 3; ++k) {
        // The first pylon stands straight up and the others 120 degrees apart, which puts all
        // three in line with corners of the hexagonal base.
        const float a = -kPiF / 2.f + static_cast<float>(k) * 2.f * kPiF / 3.f;
        const Vec2 c{std::cos(a) * 11.f, std::sin(a) * 11.f};
        Part arc = part(Shape::capsule({0.f, 0.f}, c, 0.8f), rgb(150, 220, 255));
        arc.glow = true;
        // The three arcs share one group, far above the numbers the counter reaches.
        arc.group = 50;
        fig.parts.push_back(arc);
        Part pylon = part(Shape::circle(c, 4.f), rgb(64, 78, 120), 4.f);
        pylon.group = group++;
        fig.parts.push_back(pylon);
        fig.parts.push_back(glowing(Shape::circle(c, 2.2f), rgb(90, 170, 255), group++));
    }
    Part coil = part(Shape::circle({0.f, 0.f}, 5.5f), rgb(40, 84, 200), 5.5f);
    coil.gloss = 0.6f;
    coil.group = group++;
    coil.pattern = [](Rgb c, Vec2 p, float) {
        const float r = length(p);
        // Windings: past radius 3 the dark bands run to about 3.57 and from 4.29 to 5, where r *
        // 1.4 rounds down to 4 and 6.
        return (r > 3.f && static_cast<int>(std::floor(r * 1.4f)) % 2 == 0) ? c * 0.75f : c;
    };
    fig.parts.push_back(coil);
    fig.parts.push_back(glowing(Shape::circle({0.f, 0.f}, 2.6f), rgb(130, 210, 255), group++));
    draw(img, ox, oy, fig);
}

void paintSlowTower(sf::Image& img, int ox, int oy)
{
    Figure fig;
    fig.shadow = Shape::polygon({{0.f, -18.f}, {18.f, 0.f}, {0.f, 18.f}, {-18.f, 0.f}});
    fig.shadowAlpha = 85.f;
    Part base =
        part(Shape::polygon({{0.f, -18.f}, {18.f, 0.f}, {0.f, 18.f}, {-18.f, 0.f}}), rgb(70, 64, 88), 3.f);
    fig.parts.push_back(base);
    Part well = part(Shape::circle({0.f, 0.f}, 11.f), rgb(34, 28, 48), 2.f);
    well.group = 1;
    well.pattern = [](Rgb c, Vec2 p, float) {
        // A ring of faint runes around the crystal.
        const float r = length(p);
        // atan2 can be negative, and fmod keeps the sign of its argument; adding two full turns
        // makes it positive, so the marks repeat evenly all the way round: eight of them, each
        // 0.35 of every 0.785 radians.
        const float a = std::atan2(p.y, p.x);
        if (r > 8.f && r < 9.6f && std::fmod(a + 4.f * kPiF, kPiF / 4.f) < 0.35f) {
            return rgb(132, 90, 190);
        }
        return c;
    };
    fig.parts.push_back(well);
    Part tall =
        part(Shape::polygon({{0.f, -14.f}, {4.5f, 0.f}, {0.f, 12.f}, {-4.5f, 0.f}}), rgb(84, 46, 132), 3.f);
    tall.gloss = 0.5f;
    tall.group = 2;
    fig.parts.push_back(tall);
    // A flat diamond across the tall one; both have the same colour and group, so they read as one
    // four-pointed crystal.
    Part wide =
        part(Shape::polygon({{-12.f, 0.f}, {0.f, -4.f}, {12.f, 0.f}, {0.f, 4.f}}), rgb(84, 46, 132), 3.f);
    wide.gloss = 0.5f;
    wide.group = 2;
    fig.parts.push_back(wide);
    fig.parts.push_back(glowing(Shape::circle({0.f, 0.f}, 2.5f), rgb(170, 110, 230), 3));
    draw(img, ox, oy, fig);
}

void paintSplashTower(sf::Image& img, int ox, int oy)
{
    Figure fig;
    fig.shadow = Shape::box({0.f, 0.f}, {17.f, 17.f}, 3.f);
    fig.shadowAlpha = 80.f;
    Part base = part(Shape::box({0.f, 0.f}, {16.5f, 16.5f}, 3.f), rgb(150, 150, 148), 3.f);
    base.pattern = [](Rgb c, Vec2 p, float) {
        // Four screws, one towards each corner, 12.5 px from the centre on both axes.
        for (float sx : {-12.5f, 12.5f}) {
            for (float sy : {-12.5f, 12.5f}) {
                if (length(p - Vec2{sx, sy}) < 1.5f) {
                    return c * 0.55f;
                }
            }
        }
        return c;
    };
    fig.parts.push_back(base);
    for (float side : {-1.f, 1.f}) {
        // Each brace spans 8 to 14 px from the middle, so it shows 2.5 px beyond the ring of
        // radius 11.5.
        Part brace = part(Shape::box({side * 11.f, 1.f}, {3.f, 6.f}, 1.f), rgb(98, 100, 106), 2.f);
        brace.group = 1;
        fig.parts.push_back(brace);
    }
    Part ring = part(Shape::circle({0.f, -1.f}, 11.5f), rgb(118, 120, 128), 5.f);
    ring.gloss = 0.4f;
    ring.group = 2;
    fig.parts.push_back(ring);
    Part mouth = part(Shape::circle({0.f, -1.f}, 6.5f), rgb(26, 26, 30), 1.f);
    mouth.group = 3;
    // Adding 1 to y measures from the bore's centre at (0, -1). The lit crescent starts 6 /
    // sqrt(2), about 4.2 px, along the diagonal: (5, 1) gives 7 and is lit, the centre gives 0 and
    // stays dark.
    mouth.pattern = [](Rgb c, Vec2 p, float) {
        // The bore is lit on its far (lower right) inner wall.
        return (p.x + p.y + 1.f > 6.f) ? rgb(70, 70, 78) : c;
    };
    fig.parts.push_back(mouth);
    draw(img, ox, oy, fig);
}

}  // namespace assetgen
