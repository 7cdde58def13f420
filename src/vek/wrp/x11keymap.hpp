#pragma once

#ifdef __linux__

#include "vek/wrp/altgrchords.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace vek::wrp::_impl {

// The X display's keyboard as the keys of sf::Keyboard::Key (codes 0, A, to 100, Pause) see it,
// made from the server's core keyboard and modifier mappings: which X key code each key is, which
// key each key code stands for, and where AltGr is. Made again whenever the server says its
// mapping changed (a layout switched while the program runs).
class X11Keymap
{
public:
    static constexpr int kKeyCount = 101;
    static constexpr int kRAlt = 43;
    using States = std::array<bool, kKeyCount>;
    // One bit per X key code, 8 to a byte, as the server reports the keys held.
    using KeyBits = std::array<std::uint8_t, 32>;

    // The server's mapping as its replies give it.
    struct CoreMapping
    {
        unsigned firstKeycode = 8;
        // keysyms holds perKeycode key symbols for every key code from firstKeycode on.
        unsigned perKeycode = 0;
        std::vector<std::uint32_t> keysyms;
        // modifierKeycodes holds perModifier key codes (0 for none) for each of the eight
        // modifiers, Shift to Mod5.
        unsigned perModifier = 0;
        std::vector<std::uint8_t> modifierKeycodes;
    };

    void load(const CoreMapping& mapping);
    bool loaded() const { return m_loaded; }

    // The states of the keys held. AltGr held counts as Right Alt, as Windows reports it.
    void states(const KeyBits& held, States& states) const;
    // The X key code of key, 0 when the keyboard has none (or the key is out of range).
    unsigned keycode(int key) const;
    const AltGrChords::Keymap& altGr() const { return m_altGr; }

private:
    bool m_loaded = false;
    std::array<unsigned char, kKeyCount> m_keycodes{};
    AltGrChords::Keymap m_altGr;
};

}  // namespace vek::wrp::_impl

#endif
