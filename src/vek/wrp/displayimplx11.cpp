/*
 * Wraps the Xlib and RandR calls behind plain types, so that callers need no X headers. The title
 * and refresh rate functions each open a connection and close it before returning, while
 * openX11Display hands its connection to the caller.
 */
#ifdef __linux__

#include "vek/wrp/displayimplx11.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace vek::wrp::_impl {

void* openX11Display(const std::string& name)
{
    return XOpenDisplay(name.c_str());
}

void closeX11Display(void* display)
{
    XCloseDisplay(static_cast<Display*>(display));
}

bool setX11WindowName(unsigned long window, const std::string& utf8Title)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    // Xlib takes the text list as writable char pointers, hence the copy.
    std::string title = utf8Title;
    char* list[] = {title.data()};
    XTextProperty text{};
    // Anything but Success leaves all four properties as they were.
    const bool converted = Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) == Success;
    if (converted) {
        XSetWMName(display, window, &text);
        XSetWMIconName(display, window, &text);
        XFree(text.value);
        const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
        for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
            // Format 8 makes the length a count of bytes, not characters: "é" counts as 2.
            XChangeProperty(display, window, XInternAtom(display, property, False), utf8String, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(utf8Title.data()),
                            static_cast<int>(utf8Title.size()));
        }
        // Waits until the server has handled the writes, so the title is in place on return.
        XSync(display, False);
    }
    XCloseDisplay(display);
    return converted;
}

int x11RefreshRate()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    int rate = 0;
    int eventBase = 0;
    int errorBase = 0;
    // Asked without the extension, the request would be an X error, which ends the process.
    if (XRRQueryExtension(display, &eventBase, &errorBase)) {
        // Without screen information the rate stays 0.
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(display, DefaultRootWindow(display))) {
            rate = XRRConfigCurrentRate(config);
            XRRFreeScreenConfigInfo(config);
        }
    }
    XCloseDisplay(display);
    return rate;
}

}  // namespace vek::wrp::_impl

#endif
