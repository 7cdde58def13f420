#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <algorithm>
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

// The smallest rectangle holding every pixel of exactly this colour; width 0 when there is none.
inline sf::IntRect colorBounds(const sf::Image& image, sf::Color color)
{
    const sf::Vector2u size = image.getSize();
    int left = static_cast<int>(size.x), top = static_cast<int>(size.y), right = -1, bottom = -1;
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            if (image.getPixel(x, y) == color) {
                left = std::min(left, static_cast<int>(x));
                right = std::max(right, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                bottom = std::max(bottom, static_cast<int>(y));
            }
        }
    }
    if (right < 0) {
        return sf::IntRect(0, 0, 0, 0);
    }
    return sf::IntRect(left, top, right - left + 1, bottom - top + 1);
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
