#pragma once

// Real X input and screenshots for a window under the test display, through the same tools a
// person's session would see: xdotool sends key events (XSendEvent) and ImageMagick's import
// reads the window's contents from the X server.

#include <SFML/Graphics/Image.hpp>
#include <SFML/Window/WindowHandle.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace zelmo::test {

inline std::string windowId(sf::WindowHandle handle)
{
    return std::to_string(static_cast<unsigned long>(handle));
}

// Sends key presses and releases (xdotool key names, e.g. "a b Return") to the window.
inline bool sendKeys(sf::WindowHandle handle, const std::string& keys)
{
    const std::string command = "xdotool key --window " + windowId(handle) + " " + keys;
    return std::system(command.c_str()) == 0;
}

// What the X server shows in the window now, i.e. what was last presented.
inline sf::Image grabWindow(sf::WindowHandle handle)
{
    const std::string file = "/tmp/zelmo-grab-" + std::to_string(::getpid()) + ".png";
    const std::string command = "import -window " + windowId(handle) + " " + file;
    sf::Image image;
    if (std::system(command.c_str()) == 0) {
        image.loadFromFile(file);
    }
    std::remove(file.c_str());
    return image;
}

}  // namespace zelmo::test
