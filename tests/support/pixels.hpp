#pragma once

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace zelmo::test {

// A font every test machine has (Debian's fonts-dejavu-core).
inline const char* kTestFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline const sf::Font& testFont()
{
    static sf::Font font;
    static bool loaded = false;
    if (!loaded) {
        if (!font.loadFromFile(kTestFontPath)) {
            throw std::runtime_error(std::string("test font missing: ") + kTestFontPath);
        }
        loaded = true;
    }
    return font;
}

// The smallest rectangle holding every pixel whose colour passes the test; width 0 when none
// does.
template <typename ColorTest>
sf::IntRect boundsWhere(const sf::Image& image, ColorTest passes)
{
    const sf::Vector2u size = image.getSize();
    int left = static_cast<int>(size.x), top = static_cast<int>(size.y), right = -1, bottom = -1;
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            if (passes(image.getPixel(x, y))) {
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

// The two pictures are the same size and the same byte for byte.
inline bool samePixels(const sf::Image& a, const sf::Image& b)
{
    if (a.getSize() != b.getSize()) {
        return false;
    }
    const std::size_t bytes = std::size_t{4} * a.getSize().x * a.getSize().y;
    return std::equal(a.getPixelsPtr(), a.getPixelsPtr() + bytes, b.getPixelsPtr());
}

// Where everything drawn over a plain background lies.
inline sf::IntRect inkBounds(const sf::Image& image, sf::Color background)
{
    return boundsWhere(image, [background](sf::Color c) { return c != background; });
}

inline sf::Image snapshot(sf::RenderTexture& target)
{
    target.display();
    return target.getTexture().copyToImage();
}

// What the window's back buffer holds now (call before display()).
inline sf::Image snapshot(sf::RenderWindow& window)
{
    sf::Texture texture;
    texture.create(window.getSize().x, window.getSize().y);
    texture.update(window);
    return texture.copyToImage();
}

}  // namespace zelmo::test
