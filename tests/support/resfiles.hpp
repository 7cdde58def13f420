#pragma once

#include "support/archivefiles.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmo::test {

// A font from the system (Debian's fonts-dejavu-core).
inline const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::vector<char> fileBytes(const std::string& path)
{
    const std::string bytes = readFile(path);
    return std::vector<char>(bytes.begin(), bytes.end());
}

// Writes a one-coloured PNG picture and returns its bytes.
inline std::string writePicture(const std::string& path, unsigned width, unsigned height,
                                sf::Color colour = sf::Color::Red)
{
    sf::Image image;
    image.create(width, height, colour);
    EXPECT_TRUE(image.saveToFile(path)) << path;
    return readFile(path);
}

}  // namespace zelmo::test
