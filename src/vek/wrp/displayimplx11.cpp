#ifdef __linux__

#include "vek/wrp/displayimplx11.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vek::wrp::_impl {

bool canOpenX11Display(const std::string& name)
{
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}

bool setX11WindowName(unsigned long window, const std::string& utf8Title)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    std::string title = utf8Title;
    char* list[] = {title.data()};
    XTextProperty text{};
    const bool converted = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) == Success;
    if (converted) {
        XSetWMName(display, window, &text);
        XSetWMIconName(display, window, &text);
        XFree(text.value);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return converted;
}

}  // namespace vek::wrp::_impl

#endif
