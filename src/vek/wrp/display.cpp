/*
 * Answers questions about the display and sets window titles, with the way chosen at compile time:
 * Linux goes through the X11 helpers, Windows mostly through its own API. No state is kept between
 * calls.
 */
#include "vek/wrp/display.hpp"

#include "vek/wrp/displayprobe.hpp"

#if defined(__linux__)
#include "vek/wrp/displayimplx11.hpp"
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace vek::wrp {

std::string displayProblem()
{
    // The text is copied out before the temporary probe dies and closes its connection.
    return DisplayProbe().problem();
}

void setWindowTitle(sf::Window& window, const sf::String& title)
{
#if defined(__linux__)
    const auto utf8 = title.toUtf8();
    _impl::setX11WindowName(window.getSystemHandle(), std::string(utf8.begin(), utf8.end()));
#else
    window.setTitle(title);
#endif
}

int displayRefreshRate(sf::WindowHandle window)
{
#if defined(__linux__)
    (void)window;
    return _impl::x11RefreshRate();
#elif defined(_WIN32)
    MONITORINFOEXW monitor{};
    // The size tells Windows that this is the extended structure, the one with szDevice.
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return 0;
    }
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode)) {
        return 0;
    }
    // 0 and 1 stand for the hardware's default rate, which Windows does not name.
    return mode.dmDisplayFrequency > 1 ? static_cast<int>(mode.dmDisplayFrequency) : 0;
#else
    (void)window;
    return 0;
#endif
}

}  // namespace vek::wrp
