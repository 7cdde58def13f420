#pragma once

#include <SFML/System/String.hpp>
#include <SFML/Window/Window.hpp>

#include <string>

namespace vek::wrp {

// Why this process cannot open a window, as DisplayProbe::problem() says it, asked through a
// connection closed again at once. Ask before anything opens a window or makes a texture: SFML
// ends the process when it finds no display. A program that opens a window next holds a
// DisplayProbe instead, until the window exists.
std::string displayProblem();

// Gives the window its title. On X all four title properties are written through a connection
// of this function's own, the older ones (which window managers without the newer UTF-8 ones and
// tools such as xdotool read) as Latin-1 or compound text: SFML writes those through the process
// locale, which in the C locale cuts the title at its first letter beyond ASCII, and SFML's own
// setTitle, whose writes may reach the server after these, is not called there. Elsewhere
// SFML's setTitle gives it.
void setWindowTitle(sf::Window& window, const sf::String& title);

// Frames a second that the display showing the window refreshes at; 0 when that cannot be told
// (on X without the RandR extension, for instance). On X the screen of DISPLAY is asked.
int displayRefreshRate(sf::WindowHandle window);

}  // namespace vek::wrp
