#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Window.hpp>

namespace vek::wrp {

// The system cursor in screen (desktop) pixels.
sf::Vector2i cursorScreenPosition();

// Screen pixels to pixels of the window's client area; (0, 0) when the window has no native
// window.
sf::Vector2i screenToClient(const sf::Window& window, const sf::Vector2i& screen);

}  // namespace vek::wrp
