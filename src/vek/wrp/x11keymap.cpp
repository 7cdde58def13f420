#ifdef __linux__

#include "vek/wrp/x11keymap.hpp"

#include "vek/wrp/x11input.hpp"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace vek::wrp::_impl {

namespace {

// The key symbol that stands for each key code of sf::Keyboard::Key. Only the physical key it
// selects matters: the X server reports keys held by their X key codes.
// clang-format off
const KeySym kKeySyms[X11Keymap::kKeyCount] = {
    // A to Z
    XK_a, XK_b, XK_c, XK_d, XK_e, XK_f, XK_g, XK_h, XK_i, XK_j, XK_k, XK_l, XK_m,
    XK_n, XK_o, XK_p, XK_q, XK_r, XK_s, XK_t, XK_u, XK_v, XK_w, XK_x, XK_y, XK_z,
    // Num0 to Num9
    XK_0, XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9,
    // Escape, LControl, LShift, LAlt, LSystem, RControl, RShift, RAlt, RSystem, Menu
    XK_Escape, XK_Control_L, XK_Shift_L, XK_Alt_L, XK_Super_L,
    XK_Control_R, XK_Shift_R, XK_Alt_R, XK_Super_R, XK_Menu,
    // LBracket, RBracket, SemiColon, Comma, Period, Quote, Slash, BackSlash, Tilde, Equal, Dash
    XK_bracketleft, XK_bracketright, XK_semicolon, XK_comma, XK_period, XK_apostrophe,
    XK_slash, XK_backslash, XK_grave, XK_equal, XK_minus,
    // Space, Return, BackSpace, Tab, PageUp, PageDown, End, Home, Insert, Delete
    XK_space, XK_Return, XK_BackSpace, XK_Tab, XK_Prior, XK_Next, XK_End, XK_Home, XK_Insert,
    XK_Delete,
    // Add, Subtract, Multiply, Divide (the keypad's)
    XK_KP_Add, XK_KP_Subtract, XK_KP_Multiply, XK_KP_Divide,
    // Left, Right, Up, Down
    XK_Left, XK_Right, XK_Up, XK_Down,
    // Numpad0 to Numpad9
    XK_KP_0, XK_KP_1, XK_KP_2, XK_KP_3, XK_KP_4, XK_KP_5, XK_KP_6, XK_KP_7, XK_KP_8, XK_KP_9,
    // F1 to F15
    XK_F1, XK_F2, XK_F3, XK_F4, XK_F5, XK_F6, XK_F7, XK_F8, XK_F9, XK_F10, XK_F11, XK_F12,
    XK_F13, XK_F14, XK_F15,
    // Pause
    XK_Pause,
};
// clang-format on

}  // namespace

bool X11Keymap::open()
{
    if (m_opened) {
        return true;
    }
    if (m_failed) {
        return false;
    }
    // The key codes are looked up once, on a connection opened for that alone.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        m_failed = true;
        return false;
    }
    for (int code = 0; code < kKeyCount; ++code) {
        m_keycodes[code] = XKeysymToKeycode(display, kKeySyms[code]);
    }
    m_altGrKeycodes[0] = XKeysymToKeycode(display, XK_ISO_Level3_Shift);
    m_altGrKeycodes[1] = XKeysymToKeycode(display, XK_Mode_switch);
    XCloseDisplay(display);
    m_opened = true;
    return true;
}

bool X11Keymap::read(States& states)
{
    states.fill(false);
    if (!open()) {
        return false;
    }
    X11Input::KeyBits held{};
    if (!X11Input::instance().keys(held)) {
        return false;
    }
    const auto isHeld = [&held](unsigned keycode) {
        return keycode != 0 && (held[keycode / 8] >> (keycode % 8) & 1u) != 0;
    };
    for (int code = 0; code < kKeyCount; ++code) {
        states[code] = isHeld(m_keycodes[code]);
    }
    // Layouts with Polish letters put AltGr on the right Alt key as a level-three shift; held,
    // it is reported as that key, Right Alt, as Windows reports it.
    for (const unsigned char keycode : m_altGrKeycodes) {
        states[kRAlt] = states[kRAlt] || isHeld(keycode);
    }
    return true;
}

}  // namespace vek::wrp::_impl

#endif
