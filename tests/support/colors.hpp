#pragma once

#include "support/pixels.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <vector>

namespace zelmo::test {

// The colours met walking from (x, y) in steps of (dx, dy), repeats collapsed.
inline std::vector<sf::Color> colorRuns(const sf::Image& image, int x, int y, int dx, int dy, int steps)
{
    std::vector<sf::Color> seen;
    for (int i = 0; i < steps; ++i, x += dx, y += dy) {
        const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
        if (seen.empty() || seen.back() != c) {
            seen.push_back(c);
        }
    }
    return seen;
}

// Where the pixels of exactly this colour lie.
inline sf::IntRect colorBounds(const sf::Image& image, sf::Color color)
{
    return boundsWhere(image, [color](sf::Color c) { return c == color; });
}

// How many pixels inside the rectangle have exactly this colour.
inline int countColor(const sf::Image& image, const sf::IntRect& area, sf::Color color)
{
    int count = 0;
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            if (image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) == color) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace zelmo::test
