#pragma once

#include "plov/libplov-common/tileset.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <memory>

namespace zelmo::test {

// Every tile of the test pictures is one flat colour that tells its column and row.
inline sf::Color tileColor(unsigned column, unsigned row)
{
    return sf::Color(static_cast<sf::Uint8>(20 + 20 * column), static_cast<sf::Uint8>(10 + 20 * row), 200,
                     255);
}

// A texture of columns x rows tiles of the given size.
inline vek::core::CheckedPtr<sf::Texture> tilePicture(unsigned columns, unsigned rows, unsigned w, unsigned h)
{
    sf::Image image;
    image.create(columns * w, rows * h);
    for (unsigned y = 0; y < rows * h; ++y) {
        for (unsigned x = 0; x < columns * w; ++x) {
            image.setPixel(x, y, tileColor(x / w, y / h));
        }
    }
    auto texture = std::make_shared<sf::Texture>();
    texture->loadFromImage(image);
    return vek::core::CheckedPtr<sf::Texture>(texture);
}

}  // namespace zelmo::test
