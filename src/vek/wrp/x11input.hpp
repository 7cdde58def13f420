#pragma once

#ifdef __linux__

#include "vek/wrp/altgrchords.hpp"
#include "vek/wrp/x11keymap.hpp"

#include <cstdint>
#include <mutex>

struct xcb_connection_t;

namespace vek::wrp::_impl {

// The pointer and the keyboard of the X display, asked for on a connection of its own (opened at
// the first question and kept for the process). Each question costs a round trip to the server,
// and a frame that samples the keys and the pointer one after the other would pay two: between
// ask() and forget(), both answers come from one round trip made by ask(), and every read takes
// them from there. Outside such a span each read asks the server itself.
//
// The window asked about is also watched: its key events come to this connection as they come
// to the window's own, so that every press is judged for AltGr by the state the server gave it
// (AltGrChords). The keymap is read again whenever the server says it changed.
class X11Input
{
public:
    using KeyBits = X11Keymap::KeyBits;

    struct Pointer
    {
        int rootX = 0, rootY = 0;
        int windowX = 0, windowY = 0;
        // The core protocol's key and button mask (Button1Mask is the left button).
        unsigned mask = 0;
    };

    // The process-wide object; any thread may use it.
    static X11Input& instance();

    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    // Asks for the keys held and, when window is not 0, the pointer over that window, in one
    // round trip; the answers stand in for the server's until forget(). The window's key events
    // are watched from now on.
    void ask(std::uint32_t window);
    void forget();

    // The keys of sf::Keyboard::Key held. False, with every key up, when the server gives no
    // answer (no display).
    bool keyStates(X11Keymap::States& states);
    // False when the server gives no answer (no display, or the pointer on another screen than
    // the window's).
    bool pointer(std::uint32_t window, Pointer& pointer);
    // Whether the press of key that the watched window reports next was made with AltGr. Asked
    // once for every key press event of the window, in their order.
    bool pressedWithAltGr(int key);

private:
    X11Input() = default;
    ~X11Input();

    // The callers of everything below hold m_mutex.
    bool open();
    bool loadKeymap();
    // Sends the requests asked for and waits for their replies.
    void query(std::uint32_t window, bool wantKeys, bool wantPointer);
    void watch(std::uint32_t window);
    // Takes in the events that have come; with sync, after a round trip, so that every event the
    // server sent before now is among them.
    void drain(bool sync);

    // Guards everything below: the connection is used by one question at a time.
    std::mutex m_mutex;
    xcb_connection_t* m_connection = nullptr;
    bool m_failed = false;
    bool m_holding = false;
    bool m_keysValid = false;
    KeyBits m_keys{};
    std::uint32_t m_pointerWindow = 0;
    bool m_pointerValid = false;
    Pointer m_pointer;
    X11Keymap m_keymap;
    std::uint32_t m_watched = 0;
    AltGrChords m_chords;
};

}  // namespace vek::wrp::_impl

#endif
