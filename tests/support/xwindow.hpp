#pragma once

// Screenshots of a window under the test display, taken as a person's tools would take them:
// ImageMagick's import reads the window's contents from the X server.

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/WindowHandle.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace zelmo::test {

// ImageMagick reads X windows by their X id. A Windows program under Wine has a window handle
// that is no X id, so there the presented pixels cannot be looked at this way.
#ifdef _WIN32
constexpr bool kCanGrabWindows = false;
#else
constexpr bool kCanGrabWindows = true;
#endif

inline std::string windowId(sf::WindowHandle handle)
{
#ifdef _WIN32
    return std::to_string(reinterpret_cast<std::uintptr_t>(handle));
#else
    return std::to_string(static_cast<unsigned long>(handle));
#endif
}

// What the X server shows in the window now, i.e. what was last presented.
inline sf::Image grabWindow(sf::WindowHandle handle)
{
    std::random_device seed;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("zelmo-grab-" + std::to_string(seed()) + ".png")).string();
    const std::string command = "import -window " + windowId(handle) + " " + file;
    sf::Image image;
    if (std::system(command.c_str()) == 0) {
        image.loadFromFile(file);
    }
    std::remove(file.c_str());
    return image;
}

// The window's pixel once it shows the expected colour, or whatever it shows when the time is
// up. Another client's drawing reaches the server in its own time, so one look is not enough.
inline sf::Color waitForPixel(sf::WindowHandle handle, unsigned x, unsigned y, sf::Color expected,
                              int timeoutMs = 2000)
{
    sf::Color seen;
    for (int waited = 0;; waited += 20) {
        const sf::Image image = grabWindow(handle);
        if (x < image.getSize().x && y < image.getSize().y) {
            seen = image.getPixel(x, y);
        }
        if (seen == expected || waited >= timeoutMs) {
            return seen;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace zelmo::test
