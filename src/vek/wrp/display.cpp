#include "vek/wrp/display.hpp"

#if defined(__linux__)
#include "vek/wrp/displayimplx11.hpp"

#include <cstdlib>
#endif

namespace vek::wrp {

std::string displayProblem()
{
#if defined(__linux__)
    const std::string remedy = "; run it in a desktop session, or under xvfb-run";
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return "cannot open the X display (DISPLAY is not set)" + remedy;
    }
    if (_impl::canOpenX11Display(name)) {
        return std::string();
    }
    return "cannot open the X display \"" + std::string(name) + "\" named by DISPLAY" + remedy;
#else
    return std::string();
#endif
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

}  // namespace vek::wrp
