/*
 * Paints rocks, a bush, a pond, the portal and the keep over the ground already in the image. Each
 * painter lists its parts back to front in a Figure and hands it to drawFigure through draw; later
 * parts cover earlier ones. Patterns are stored in the parts and run during that call, with
 * positions measured from the tile's centre. Group numbers decide where dark seams go. Rocks,
 * portal and keep send their shadows ahead as a separate figure, the bush carries its own and the
 * pond has none.
 */
#include "landmarks.hpp"

#include "figure.hpp"
#include "noise.hpp"
#include "sheets.hpp"

#include "vek/core/mathconstants.hpp"

#include <cmath>

namespace assetgen {

using vek::core::kPiF;

namespace {

const Vec2 kCentre{kTileSize / 2.f, kTileSize / 2.f};

void draw(sf::Image& img, int ox, int oy, const Figure& fig)
{
    drawFigure(img, ox, oy, kTileSize, kTileSize, kCentre, 0, fig);
}

// Speckles a stone colour with lighter and darker grains.
Pattern grain(std::uint32_t seed, float amount)
{
    // Flooring gives a whole pixel one hash value, so grains are one pixel in size. With amount
    // 0.1, a hash of 0.05 scales the colour by 0.9 and one of 0.95 by 1.1.
    return [seed, amount](Rgb c, Vec2 p, float) {
        const float h = hashUnit(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), seed);
        if (h < 0.08f) {
            return c * (1.f - amount);
        }
        if (h > 0.94f) {
            return c * (1.f + amount);
        }
        return c;
    };
}

}  // namespace

void paintRocks(sf::Image& img, int ox, int oy)
{
    Figure fig;
    const Rgb stone = rgb(138, 134, 128);
    struct Rock
    {
        Vec2 c, r;
    };
    const Rock rocks[] = {
        {{-7.f, -7.f}, {9.f, 7.5f}}, {{7.f, 4.f}, {11.f, 9.f}}, {{-9.f, 10.f}, {5.5f, 4.5f}}};
    // Shadows first, as their own figure, so they fall on the grass and not on the stones.
    Figure shadows;
    shadows.outline = false;
    shadows.shadowAlpha = 70.f;
    // A Figure holds a single shadow, so this one without parts is drawn once per rock. Each
    // ellipse repeats a rock's centre with radii half a pixel larger and has to move along with
    // the rocks table.
    shadows.shadow = Shape::ellipse({7.f, 4.f}, {11.5f, 9.5f});
    draw(img, ox, oy, shadows);
    shadows.shadow = Shape::ellipse({-7.f, -7.f}, {9.5f, 8.f});
    draw(img, ox, oy, shadows);
    shadows.shadow = Shape::ellipse({-9.f, 10.f}, {6.f, 5.f});
    draw(img, ox, oy, shadows);
    int group = 0;
    for (const Rock& r : rocks) {
        // A bevel equal to the smaller radius makes the whole stone a dome: at the first rock's
        // centre depth and bevel are both 7.5, so the normal there points straight at the viewer.
        Part p = part(Shape::ellipse(r.c, r.r), stone, std::min(r.r.x, r.r.y));
        p.pattern = grain(41 + static_cast<std::uint32_t>(group), 0.1f);
        p.group = group++;
        fig.parts.push_back(p);
    }
    // Moss on the big rock's shaded side.
    Part moss = part(Shape::ellipse({10.f, 8.f}, {5.f, 3.f}), rgb(96, 140, 70), 3.f);
    // Group 1 is the second, biggest rock; sharing it keeps the dark seam off the moss.
    moss.group = 1;
    fig.parts.push_back(moss);
    draw(img, ox, oy, fig);
}

void paintBush(sf::Image& img, int ox, int oy)
{
    Figure fig;
    fig.shadow = Shape::ellipse({0.f, 1.f}, {17.f, 16.f});
    fig.shadowAlpha = 75.f;
    const Rgb leaf = rgb(46, 110, 54);
    const Pattern leaves = [](Rgb c, Vec2 p, float) {
        // Adding 24 moves centre-based positions to 0..48 across the tile. The clumps share one
        // seed, so the mottling runs on from clump to clump.
        const float n = tiledNoise(p.x + 24.f, p.y + 24.f, 4, kTileSize, 51);
        return n < 0.3f ? c * 0.82f : (n > 0.78f ? c * 1.12f : c);
    };
    const struct
    {
        Vec2 c;
        float r;
    } clumps[] = {{{-7.f, 6.f}, 9.f},  {{8.f, 7.f}, 9.f},  {{0.f, 10.f}, 8.f},  {{-8.f, -5.f}, 9.f},
                  {{7.f, -5.f}, 9.5f}, {{0.f, -1.f}, 9.f}, {{-1.f, -11.f}, 7.f}};
    int group = 0;
    for (const auto& k : clumps) {
        Part p = part(Shape::circle(k.c, k.r), leaf, k.r);
        p.pattern = leaves;
        p.group = group++;
        fig.parts.push_back(p);
    }
    for (const Vec2 berry :
         {Vec2{-9.f, -7.f}, Vec2{5.f, -8.f}, Vec2{9.f, 6.f}, Vec2{-3.f, 12.f}, Vec2{-10.f, 5.f}}) {
        Part b = part(Shape::circle(berry, 1.3f), rgb(214, 52, 60), 1.3f);
        b.gloss = 0.5f;
        // Clumps use groups 0 to 6, so 100 gives berries a seam against any of them. A berry of
        // radius 1.3 covers just 2 x 2 pixels, and the gloss lands on its top left one.
        b.group = 100;
        fig.parts.push_back(b);
    }
    draw(img, ox, oy, fig);
}

void paintPond(sf::Image& img, int ox, int oy)
{
    Figure fig;
    const Rgb mud = rgb(128, 110, 76);
    fig.parts.push_back(part(Shape::ellipse({0.f, 1.f}, {19.f, 16.f}), mud, 3.f));
    Part water = part(Shape::ellipse({0.f, 1.f}, {17.f, 14.f}), rgb(60, 122, 186));
    water.glow = true;
    water.group = 1;
    // Deeper water is darker; a few light ripple lines; the bank casts a shade on its top left.
    water.pattern = [](Rgb c, Vec2 p, float depth) {
        Rgb out = depth > 6.f ? c * 0.86f : c;
        if (depth < 2.5f && p.x + p.y < 0.f) {
            out = c * 0.72f;
        }
        const float ripple = std::sin(p.x * 0.9f + p.y * 0.3f) + std::sin(p.y * 1.3f);
        // The two sines together peak at 2, so 1.82 is passed only where both are near their
        // crest, leaving small flecks. The depth limit keeps them out of the bank's shade, which
        // ends at 2.5.
        if (depth > 3.f && ripple > 1.82f) {
            out = mix(c, rgb(200, 230, 250), 0.6f);
        }
        return out;
    };
    fig.parts.push_back(water);
    Part pad = part(Shape::circle({6.f, 5.f}, 4.5f), rgb(70, 150, 60), 4.f);
    pad.group = 2;
    pad.pattern = [](Rgb c, Vec2 p, float) {
        // A notch cut towards the pad's top left.
        const Vec2 d = p - Vec2{6.f, 5.f};
        // A pattern can recolour but not cut a hole, so the notch repeats the deep-water colour.
        return (d.x < 0.f && d.y < 0.f && std::fabs(d.x - d.y) < 2.f) ? rgb(60, 122, 186) * 0.86f : c;
    };
    fig.parts.push_back(pad);
    Part bloom = part(Shape::circle({7.f, 4.f}, 1.6f), rgb(250, 200, 230), 1.6f);
    bloom.group = 3;
    fig.parts.push_back(bloom);
    draw(img, ox, oy, fig);
}

void paintEntrance(sf::Image& img, int ox, int oy)
{
    Figure fig;
    Part swirl = part(Shape::circle({0.f, 0.f}, 12.5f), rgb(128, 60, 184));
    swirl.glow = true;
    swirl.pattern = [](Rgb c, Vec2 p, float depth) {
        const float r = length(p);
        const float a = std::atan2(p.y, p.x);
        // The angle term runs from -1.5 to 1.5; that jump of exactly 3 where atan2 wraps gives
        // three arms that join without a break. Adding 10 keeps the sum positive, as fmod keeps
        // the sign of its input. At angle 0 and radius 8.4 the sum 11.2 leaves 0.2, the dark band.
        const float s = std::fmod(a / (2.f * kPiF) * 3.f + r / 7.f + 10.f, 1.f);
        Rgb out = s < 0.33f ? rgb(52, 22, 78) : (s < 0.66f ? c : rgb(180, 110, 235));
        if (r < 3.f) {
            out = rgb(232, 200, 255);
        }
        if (depth < 1.5f) {
            out = out * 0.7f;
        }
        return out;
    };
    fig.parts.push_back(swirl);
    // Standing stones around the portal, leaving the road free on the left and right.
    const Rgb stone = rgb(150, 146, 150);
    int group = 1;
    for (float deg : {-135.f, -90.f, -45.f, 45.f, 90.f, 135.f}) {
        const float a = deg * kPiF / 180.f;
        const Vec2 c{std::cos(a) * 16.5f, std::sin(a) * 16.5f};
        Part s = part(Shape::box(c, {3.5f, 3.5f}, 1.5f), stone, 2.5f);
        s.group = group++;
        // The centre is captured by value because the pattern runs in the final draw, after this
        // loop's variable is gone.
        s.pattern = [c](Rgb col, Vec2 p, float) {
            // A glowing rune on each stone.
            return (std::fabs(p.x - c.x) < 0.6f && std::fabs(p.y - c.y) < 1.6f) ? rgb(200, 140, 255) : col;
        };
        fig.parts.push_back(s);
    }
    Figure shadows;
    shadows.outline = false;
    shadows.shadowAlpha = 70.f;
    // Same angles, distance and box as the stones, so both loops have to change together. The
    // lowest shadow ends 16.5 + 3.5 + 3 = 23 pixels below the centre, within the tile's 24.
    for (float deg : {-135.f, -90.f, -45.f, 45.f, 90.f, 135.f}) {
        const float a = deg * kPiF / 180.f;
        shadows.shadow = Shape::box({std::cos(a) * 16.5f, std::sin(a) * 16.5f}, {3.5f, 3.5f}, 1.5f);
        draw(img, ox, oy, shadows);
    }
    draw(img, ox, oy, fig);
}

void paintBase(sf::Image& img, int ox, int oy)
{
    // Turrets and outline stay a pixel inside the tile, so the grass beside it joins as usual.
    const Vec2 keep{3.5f, 0.f};
    const float half = 14.5f;
    Figure shadow;
    shadow.outline = false;
    shadow.shadowAlpha = 80.f;
    shadow.shadow = Shape::box(keep, {half, half}, 4.f);
    draw(img, ox, oy, shadow);

    Figure fig;
    const Rgb stone = rgb(160, 154, 146);
    // Battlements: alternating blocks along the top of the walls and turrets.
    const Pattern battlements = [](Rgb c, Vec2 p, float depth) {
        if (depth < 2.5f) {
            // Adding 40 keeps both numbers positive: integer division rounds towards zero and
            // would widen the block around 0. Column -10.5 gives 29 / 3 = 9 and -9.5 gives 30 / 3
            // = 10, so the shade flips there.
            const int block =
                static_cast<int>(std::floor(p.x + 40.f)) / 3 + static_cast<int>(std::floor(p.y + 40.f)) / 3;
            return block % 2 ? c * 1.08f : c * 0.82f;
        }
        return c;
    };
    Part walls = part(Shape::box(keep, {half, half}, 1.5f), stone, 2.f);
    walls.pattern = battlements;
    fig.parts.push_back(walls);
    int group = 1;
    for (float sx : {-1.f, 1.f}) {
        for (float sy : {-1.f, 1.f}) {
            Part turret = part(Shape::circle(keep + Vec2{sx * half, sy * half}, 4.5f), stone * 1.05f, 3.f);
            turret.group = group++;
            turret.pattern = [](Rgb c, Vec2, float depth) {
                return depth > 2.f ? c * 0.7f : c;
            };
            fig.parts.push_back(turret);
        }
    }
    Part roof = part(Shape::box(keep, {9.5f, 9.5f}, 0.f), rgb(66, 94, 168));
    roof.glow = true;
    roof.group = group++;
    roof.pattern = [keep](Rgb c, Vec2 p, float depth) {
        // A four-sided pyramid roof lit from the top left, with rows of slates.
        const Vec2 d = p - keep;
        Rgb face;
        if (std::fabs(d.y) >= std::fabs(d.x)) {
            face = d.y < 0.f ? c * 1.2f : c * 0.62f;
        } else {
            face = d.x < 0.f ? c * 1.0f : c * 0.78f;
        }
        // Depth counts from the nearest edge of the box, so the dark rows run parallel to the
        // eaves, at depths 2, 5 and 8.
        if (static_cast<int>(std::floor(depth)) % 3 == 2) {
            face = face * 0.85f;
        }
        // Pixel centres lie at whole offsets from keep in x and at halves in y, so 0.7 catches the
        // 0.5 on either side of each diagonal.
        if (std::fabs(std::fabs(d.x) - std::fabs(d.y)) < 0.7f) {
            face = face * 0.8f;
        }
        return face;
    };
    fig.parts.push_back(roof);
    Part gate = part(Shape::box(keep + Vec2{-half, 0.f}, {2.5f, 5.5f}, 1.f), rgb(96, 60, 34), 1.5f);
    gate.group = group++;
    gate.pattern = [](Rgb c, Vec2 p, float) {
        return static_cast<int>(std::floor(p.y + 40.f)) % 3 == 0 ? c * 0.7f : c;
    };
    fig.parts.push_back(gate);
    Part pole = part(Shape::capsule(keep, keep + Vec2{0.f, -9.f}, 0.8f), rgb(90, 70, 50), 1.f);
    pole.group = group++;
    fig.parts.push_back(pole);
    Part flag =
        part(Shape::polygon({keep + Vec2{0.5f, -10.f}, keep + Vec2{10.f, -7.5f}, keep + Vec2{0.5f, -5.f}}),
             rgb(226, 52, 46), 2.f);
    flag.group = group++;
    fig.parts.push_back(flag);
    draw(img, ox, oy, fig);
}

}  // namespace assetgen
