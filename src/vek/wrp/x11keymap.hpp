#pragma once

#ifdef __linux__

#include <array>

namespace vek::wrp::_impl {

// The whole keyboard of the X display in one request. Polling a key at a time costs a round trip
// to the X server per key; a frame that samples every key would wait on the server 101 times.
// This looks up the display's key codes at the first read and asks X11Input for the keys held;
// it answers for the keys of sf::Keyboard::Key, codes 0 (A) to 100 (Pause).
class X11Keymap
{
public:
    static constexpr int kKeyCount = 101;
    static constexpr int kRAlt = 43;
    using States = std::array<bool, kKeyCount>;

    X11Keymap() = default;
    X11Keymap(const X11Keymap&) = delete;
    X11Keymap& operator=(const X11Keymap&) = delete;

    // Fills states with the keys held right now. False, with every key up, when the display
    // cannot be opened.
    bool read(States& states);

private:
    bool open();

    bool m_opened = false;
    bool m_failed = false;
    // The X key code of every key code, 0 where the display's keyboard has no such key.
    std::array<unsigned char, kKeyCount> m_keycodes{};
    // The X key codes of AltGr as a level-three shift or mode switch, 0 where there is none.
    std::array<unsigned char, 2> m_altGrKeycodes{};
};

}  // namespace vek::wrp::_impl

#endif
