#ifdef __linux__

#include "vek/wrp/x11keymap.hpp"

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>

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

// The key of sf::Keyboard::Key that a key symbol stands for, -1 for none.
int keyOfKeysym(std::uint32_t keysym)
{
    if (keysym == NoSymbol) {
        return -1;
    }
    for (int key = 0; key < X11Keymap::kKeyCount; ++key) {
        if (kKeySyms[key] == keysym) {
            return key;
        }
    }
    return -1;
}

}  // namespace

void X11Keymap::load(const CoreMapping& mapping)
{
    const unsigned per = mapping.perKeycode;
    const unsigned count = per == 0 ? 0 : static_cast<unsigned>(mapping.keysyms.size()) / per;
    const auto symbol = [&](unsigned keycode, unsigned column) {
        return mapping.keysyms[(keycode - mapping.firstKeycode) * per + column];
    };
    const unsigned first = mapping.firstKeycode;
    const unsigned end = std::min(first + count, static_cast<unsigned>(AltGrChords::kKeycodeCount));

    // A key's code is found as Xlib finds it, and as SFML's poll asks for it: the lowest key
    // code that has the symbol in the first column that has it at all.
    m_keycodes.fill(0);
    for (int key = 0; key < kKeyCount; ++key) {
        for (unsigned column = 0; column < per && m_keycodes[key] == 0; ++column) {
            for (unsigned keycode = first; keycode < end; ++keycode) {
                if (symbol(keycode, column) == kKeySyms[key]) {
                    m_keycodes[key] = static_cast<unsigned char>(keycode);
                    break;
                }
            }
        }
    }

    m_altGr = AltGrChords::Keymap();
    for (unsigned keycode = first; keycode < end; ++keycode) {
        // As SFML names a key event's key: the first of the four core columns that names one.
        for (unsigned column = 0; column < std::min(per, 4u) && m_altGr.keys[keycode] < 0; ++column) {
            m_altGr.keys[keycode] = keyOfKeysym(symbol(keycode, column));
        }
        for (unsigned column = 0; column < per; ++column) {
            const std::uint32_t keysym = symbol(keycode, column);
            if (keysym == XK_ISO_Level3_Shift || keysym == XK_Mode_switch) {
                m_altGr.altGrKeycodes.set(keycode);
            }
        }
    }
    // The modifiers that hold an AltGr key. XKB sets level three (Mod5) from a key that the
    // modifier mapping need not list: Polish puts AltGr on Right Alt and lists only another key.
    for (unsigned index = 0; index < mapping.modifierKeycodes.size(); ++index) {
        const unsigned keycode = mapping.modifierKeycodes[index];
        if (keycode != 0 && keycode < end && m_altGr.altGrKeycodes.test(keycode)) {
            m_altGr.altGrModifiers |= 1u << (index / mapping.perModifier);
        }
    }
    if (m_altGr.altGrModifiers == 0 && m_altGr.altGrKeycodes.any()) {
        m_altGr.altGrModifiers = Mod5Mask;
    }
    m_loaded = true;
}

void X11Keymap::states(const KeyBits& held, States& states) const
{
    const auto isHeld = [&held](unsigned keycode) {
        return keycode != 0 && (held[keycode / 8] >> (keycode % 8) & 1u) != 0;
    };
    for (int key = 0; key < kKeyCount; ++key) {
        states[key] = isHeld(m_keycodes[key]);
    }
    // Layouts with Polish letters put AltGr on the right Alt key as a level-three shift; held,
    // it is reported as that key, Right Alt, as Windows reports it.
    for (unsigned keycode = 0; keycode < static_cast<unsigned>(AltGrChords::kKeycodeCount); ++keycode) {
        if (m_altGr.altGrKeycodes.test(keycode) && isHeld(keycode)) {
            states[kRAlt] = true;
        }
    }
}

unsigned X11Keymap::keycode(int key) const
{
    return key >= 0 && key < kKeyCount ? m_keycodes[key] : 0;
}

}  // namespace vek::wrp::_impl

#endif
