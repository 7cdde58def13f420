#pragma once

#ifdef __linux__

#include <string>

namespace vek::wrp::_impl {

// A connection to the named X display (an Xlib Display), or null when none can be made; closed
// with closeX11Display.
void* openX11Display(const std::string& name);
void closeX11Display(void* display);

// Sets WM_NAME and WM_ICON_NAME of the window (as Latin-1 text where that holds the title,
// compound text otherwise), and _NET_WM_NAME and _NET_WM_ICON_NAME as UTF-8, through a
// connection of its own to the display of DISPLAY.
bool setX11WindowName(unsigned long window, const std::string& utf8Title);

// The refresh rate of the default screen of DISPLAY through RandR; 0 without a display, without
// the extension or when it names no rate.
int x11RefreshRate();

}  // namespace vek::wrp::_impl

#endif
