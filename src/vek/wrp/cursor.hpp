#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Window.hpp>

namespace vek::wrp {

// The system cursor in screen (desktop) pixels.
sf::Vector2i cursorScreenPosition();

// Screen pixels to pixels of the window's client area; (0, 0) when the window has no native
// window.
sf::Vector2i screenToClient(const sf::Window& window, const sf::Vector2i& screen);

// The pointer as one question to the window system answers it: where it is on the screen and
// in the window's client area, and which of the left, middle and right buttons are held.
struct PointerSample
{
    sf::Vector2i screen;
    sf::Vector2i client;
    bool left = false;
    bool middle = false;
    bool right = false;
};

// On X11 one round trip to the server (none inside an InputSampleScope of the window, which has
// asked already), where the cursor, its conversion and each button read through SFML cost one or
// two apiece. False, with the sample untouched, when the window has no
// native window or the system gives no answer (on X11: the pointer on another screen, or no
// display).
bool samplePointer(const sf::Window& window, PointerSample& sample);

}  // namespace vek::wrp
