#include "vek/wrp/cursor.hpp"

#include <SFML/Window/Mouse.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include "vek/wrp/x11input.hpp"

#include <X11/Xlib.h>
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

bool samplePointer(const sf::Window& window, PointerSample& sample)
{
    if (!window.getSystemHandle()) {
        return false;
    }
    // No round trips here: each call asks the system's own record.
    sample.screen = cursorScreenPosition();
    sample.client = screenToClient(window, sample.screen);
    sample.left = sf::Mouse::isButtonPressed(sf::Mouse::Left);
    sample.middle = sf::Mouse::isButtonPressed(sf::Mouse::Middle);
    sample.right = sf::Mouse::isButtonPressed(sf::Mouse::Right);
    return true;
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

bool samplePointer(const sf::Window& window, PointerSample& sample)
{
    const sf::WindowHandle handle = window.getSystemHandle();
    _impl::X11Input::Pointer pointer;
    if (!handle || !_impl::X11Input::instance().pointer(static_cast<std::uint32_t>(handle), pointer)) {
        return false;
    }
    sample.screen = sf::Vector2i(pointer.rootX, pointer.rootY);
    sample.client = sf::Vector2i(pointer.windowX, pointer.windowY);
    sample.left = (pointer.mask & Button1Mask) != 0;
    sample.middle = (pointer.mask & Button2Mask) != 0;
    sample.right = (pointer.mask & Button3Mask) != 0;
    return true;
}

#endif

}  // namespace vek::wrp
