#include "terrain.hpp"

#include "noise.hpp"
#include "pixel.hpp"
#include "sheets.hpp"

#include <cmath>

namespace assetgen {

namespace {

constexpr float kRoadHalfWidth = 15.f;
constexpr std::uint32_t kGrassSeed = 2446;
constexpr std::uint32_t kDirtSeed = 865;

constexpr Rgb kGrassTones[4] = {rgb(72, 130, 52), rgb(84, 146, 58), rgb(96, 160, 64), rgb(110, 174, 72)};
constexpr Rgb kBladeLight = rgb(128, 190, 84);
constexpr Rgb kBladeDark = rgb(62, 114, 46);
constexpr Rgb kDirt[4] = {rgb(160, 122, 80), rgb(174, 136, 90), rgb(186, 150, 100), rgb(198, 164, 112)};
constexpr Rgb kDirtRim = rgb(118, 88, 58);

int wrap(int v)
{
    return ((v % kTileSize) + kTileSize) % kTileSize;
}

// Picks one of four tones from smooth noise, with a checker dither where two tones meet.
Rgb toned(const Rgb (&tones)[4], float n, int x, int y, const float (&cuts)[3])
{
    int level = 0;
    for (float cut : cuts) {
        if (n > cut) {
            ++level;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(n - cuts[k]) < 0.018f && ((x + y) & 1)) {
            level = n > cuts[k] ? k : k + 1;
        }
    }
    return tones[level];
}

Rgb grassAt(int x, int y)
{
    // Small blotches only, from seeds whose rows and columns average out evenly: a tile-sized
    // pattern, or a darker band across the tile, would show the tile grid on the map.
    const float n =
        0.55f * tiledNoise(static_cast<float>(x), static_cast<float>(y), 8, kTileSize, kGrassSeed) +
        0.45f * tiledNoise(static_cast<float>(x), static_cast<float>(y), 4, kTileSize, kGrassSeed + 7919);
    Rgb c = toned(kGrassTones, n, x, y, {0.28f, 0.5f, 0.72f});
    // Short blades: a seed pixel and the one above it, wrapped so the pattern repeats per tile.
    const float seedHere = hashUnit(x, y, 13);
    const float seedBelow = hashUnit(x, wrap(y + 1), 13);
    if (seedHere < 0.035f || seedBelow < 0.035f) {
        c = kBladeLight;
    } else if (seedHere > 0.975f || seedBelow > 0.975f) {
        c = kBladeDark;
    }
    return c;
}

Rgb dirtAt(int x, int y)
{
    const float n =
        0.6f * tiledNoise(static_cast<float>(x), static_cast<float>(y), 16, kTileSize, kDirtSeed) +
        0.4f * tiledNoise(static_cast<float>(x), static_cast<float>(y), 8, kTileSize, kDirtSeed + 7919);
    Rgb c = toned(kDirt, n, x, y, {0.18f, 0.42f, 0.74f});
    // Pebbles: a light pixel with a dark one below and to the right.
    if (hashUnit(x, y, 23) < 0.018f) {
        c = kDirt[3] * 1.08f;
    } else if (hashUnit(wrap(x - 1), wrap(y - 1), 23) < 0.018f) {
        c = kDirt[0] * 0.9f;
    }
    return c;
}

// Distance from the road's centre line; large where the tile has no road.
float roadDistance(Road road, float x, float y)
{
    const float half = kTileSize / 2.f;
    auto arc = [half](float px, float py, float cx, float cy) {
        return std::fabs(std::hypot(px - cx, py - cy) - half);
    };
    switch (road) {
    case Road::None:
        return 1e9f;
    case Road::Across:
        return std::fabs(y - half);
    case Road::Down:
        return std::fabs(x - half);
    case Road::RightDown:
        return arc(x, y, kTileSize, kTileSize);
    case Road::LeftDown:
        return arc(x, y, 0.f, kTileSize);
    case Road::UpRight:
        return arc(x, y, kTileSize, 0.f);
    case Road::UpLeft:
        return arc(x, y, 0.f, 0.f);
    case Road::FromLeft:
        return x <= half ? std::fabs(y - half) : std::hypot(x - half, y - half);
    }
    return 1e9f;
}

}  // namespace

void paintGround(sf::Image& img, int ox, int oy, Road road)
{
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x) {
            const float d = roadDistance(road, x + 0.5f, y + 0.5f);
            // The road's edge wobbles with noise of the pixel's place, so it matches across tiles.
            const float wobble =
                (tiledNoise(static_cast<float>(x), static_cast<float>(y), 12, kTileSize, 31) - 0.5f) * 2.f;
            const float e = d - (kRoadHalfWidth + wobble);
            Rgb c;
            if (e < -2.f) {
                c = dirtAt(x, y);
            } else if (e < -1.f) {
                c = kDirt[0];
            } else if (e < 0.f) {
                c = kDirtRim;
            } else if (e < 1.f) {
                c = grassAt(x, y) * 0.86f;
            } else {
                c = grassAt(x, y);
            }
            img.setPixel(static_cast<unsigned>(ox + x), static_cast<unsigned>(oy + y), toColor(c));
        }
    }
}

void paintFlowers(sf::Image& img, int ox, int oy)
{
    struct Flower
    {
        int x, y;
        Rgb petal;
    };
    const Flower flowers[] = {{9, 11, rgb(250, 250, 240)},  {30, 7, rgb(250, 214, 70)},
                              {38, 25, rgb(236, 120, 170)}, {14, 33, rgb(250, 214, 70)},
                              {27, 39, rgb(250, 250, 240)}, {22, 20, rgb(160, 150, 250)},
                              {6, 42, rgb(236, 120, 170)}};
    for (const Flower& f : flowers) {
        const int dx[5] = {0, -1, 1, 0, 0};
        const int dy[5] = {0, 0, 0, -1, 1};
        img.setPixel(static_cast<unsigned>(ox + f.x + 1), static_cast<unsigned>(oy + f.y + 1),
                     toColor(kBladeDark));
        for (int k = 1; k < 5; ++k) {
            img.setPixel(static_cast<unsigned>(ox + f.x + dx[k]), static_cast<unsigned>(oy + f.y + dy[k]),
                         toColor(f.petal));
        }
        img.setPixel(static_cast<unsigned>(ox + f.x), static_cast<unsigned>(oy + f.y),
                     toColor(rgb(240, 170, 40)));
    }
}

void paintTufts(sf::Image& img, int ox, int oy)
{
    const int tufts[][2] = {{11, 15}, {34, 11}, {24, 31}, {39, 38}, {9, 39}};
    const Rgb root = rgb(48, 98, 40);
    const Rgb tip = rgb(150, 204, 96);
    for (const auto& t : tufts) {
        // A small fan of blades: dark at the root, bright at the tips, with a shadow to the right.
        const int blades[][2] = {{-4, -3}, {-2, -5}, {0, -6}, {2, -5}, {4, -3}};
        img.setPixel(static_cast<unsigned>(ox + t[0] + 1), static_cast<unsigned>(oy + t[1] + 1),
                     toColor(kBladeDark * 0.8f));
        for (const auto& b : blades) {
            const int steps = std::max(std::abs(b[0]), std::abs(b[1]));
            for (int s = 0; s <= steps; ++s) {
                const int px = t[0] + b[0] * s / steps;
                const int py = t[1] + b[1] * s / steps;
                const float along = static_cast<float>(s) / static_cast<float>(steps);
                const Rgb c = along > 0.7f ? tip : (along > 0.3f ? kBladeLight * 0.9f : root);
                img.setPixel(static_cast<unsigned>(ox + px), static_cast<unsigned>(oy + py), toColor(c));
            }
        }
    }
}

}  // namespace assetgen
