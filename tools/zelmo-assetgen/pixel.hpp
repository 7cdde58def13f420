/*
 * Small vector and colour helpers for painting pictures in code. Shading is worked out in Rgb
 * floats, and toColor() brings the result back to bytes at the end. blendPixel() works on finished
 * colours and lays one pixel over what the picture already holds.
 */
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

struct Vec2
{
    float x = 0.f;
    float y = 0.f;
};

inline Vec2 operator+(Vec2 a, Vec2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s)
{
    return {a.x * s, a.y * s};
}
inline float dot(Vec2 a, Vec2 b)
{
    return a.x * b.x + a.y * b.y;
}
inline float length(Vec2 a)
{
    return std::sqrt(dot(a, a));
}

// Colour with float channels in 0..255, so shading can overshoot before it is clamped.
struct Rgb
{
    float r = 0.f;
    float g = 0.f;
    float b = 0.f;
};

constexpr Rgb rgb(int r, int g, int b)
{
    return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}
inline Rgb operator*(Rgb c, float s)
{
    return {c.r * s, c.g * s, c.b * s};
}
// t is not clamped: outside 0..1 the result runs past a or b.
inline Rgb mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounds to nearest before clamping, so 300 becomes 255 and -4.2 becomes 0 where a plain cast
// could not hold them.
inline std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
inline sf::Color toColor(Rgb c, std::uint8_t alpha = 255)
{
    return sf::Color(toByte(c.r), toByte(c.g), toByte(c.b), alpha);
}
// Drops the alpha; toColor() makes the colour opaque unless given one.
inline Rgb fromColor(sf::Color c)
{
    return rgb(c.r, c.g, c.b);
}

// Source-over blending of one pixel, the way the game's renderer blends sprites onto the map.
inline void blendPixel(sf::Image& img, int x, int y, sf::Color src)
{
    // Past this point sa is above zero, and so is oa, which channel() divides by.
    if (src.a == 0) {
        return;
    }
    const sf::Color dst = img.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
    // In both cases the formula below would give src itself.
    if (src.a == 255 || dst.a == 0) {
        img.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), src);
        return;
    }
    const float sa = src.a / 255.f;
    const float da = dst.a / 255.f;
    const float oa = sa + da * (1.f - sa);
    auto channel = [&](std::uint8_t s, std::uint8_t d) {
        // Weights each colour by its share of the final coverage. Alpha 128 with value 200 over an
        // opaque 100 gives about 150.
        return (s * sa + d * da * (1.f - sa)) / oa;
    };
    img.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                 sf::Color(toByte(channel(src.r, dst.r)), toByte(channel(src.g, dst.g)),
                           toByte(channel(src.b, dst.b)), toByte(oa * 255.f)));
}

}  // namespace assetgen
