#pragma once

#include <SFML/Window/WindowHandle.hpp>

#include <string>

namespace vek::wrp {

// Why this process cannot open a window: empty when it can (always on Windows), otherwise one
// sentence that names the X display it tried, or says that DISPLAY is not set, and how to get a
// display. Ask before anything opens a window or makes a texture: SFML ends the process when it
// finds no display.
std::string displayProblem();

// Gives the window's title in the older X property too, which window managers without the
// newer UTF-8 one and tools such as xdotool read: SFML writes it through the process locale,
// which in the C locale cuts the title at its first letter beyond ASCII. Nothing to do on
// Windows, whose window titles are wide text.
void setLegacyWindowTitle(sf::WindowHandle window, const std::string& utf8Title);

// Frames a second that the display showing the window refreshes at; 0 when that cannot be told
// (on X without the RandR extension, for instance). On X the screen of DISPLAY is asked.
int displayRefreshRate(sf::WindowHandle window);

}  // namespace vek::wrp
