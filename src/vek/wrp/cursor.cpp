#include "vek/wrp/cursor.hpp"

#include <SFML/Window/Mouse.hpp>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vek::wrp {

#ifdef _WIN32

sf::Vector2i cursorScreenPosition()
{
    POINT point{};
    if (!GetCursorPos(&point)) {
        return sf::Mouse::getPosition();
    }
    return sf::Vector2i(point.x, point.y);
}

sf::Vector2i screenToClient(const sf::Window& window, const sf::Vector2i& screen)
{
    const HWND handle = window.getSystemHandle();
    if (!handle) {
        return sf::Vector2i(0, 0);
    }
    POINT point{screen.x, screen.y};
    if (!ScreenToClient(handle, &point)) {
        return sf::Vector2i(0, 0);
    }
    return sf::Vector2i(point.x, point.y);
}

#else

sf::Vector2i cursorScreenPosition()
{
    return sf::Mouse::getPosition();
}

sf::Vector2i screenToClient(const sf::Window& window, const sf::Vector2i& screen)
{
    if (!window.getSystemHandle()) {
        return sf::Vector2i(0, 0);
    }
    // The client area's origin is where the pointer is on the desktop minus where it is in the
    // window. Window::getPosition() will not do: on X11 under a reparenting window manager it
    // gives the top-left of the decorated frame, a title bar's height above the client area.
    const sf::Vector2i origin = sf::Mouse::getPosition() - sf::Mouse::getPosition(window);
    return screen - origin;
}

#endif

}  // namespace vek::wrp
