#pragma once

#ifdef __linux__

#include <array>
#include <cstdint>
#include <mutex>

struct xcb_connection_t;

namespace vek::wrp::_impl {

// The pointer and the keyboard of the X display, asked for on a connection of its own (opened at
// the first question and kept for the process). Each question costs a round trip to the server,
// and a frame that samples the keys and the pointer one after the other would pay two: between
// ask() and forget(), both answers come from one round trip made by ask(), and every read takes
// them from there. Outside such a span each read asks the server itself.
class X11Input
{
public:
    // One bit per X key code, 8 to a byte, as the server reports the keys held.
    using KeyBits = std::array<std::uint8_t, 32>;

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
    // round trip; the answers stand in for the server's until forget().
    void ask(std::uint32_t window);
    void forget();

    // False when the server gives no answer (no display, or for the pointer, the pointer on
    // another screen than the window's).
    bool keys(KeyBits& bits);
    bool pointer(std::uint32_t window, Pointer& pointer);

private:
    X11Input() = default;
    ~X11Input();

    bool open();
    // Sends the requests asked for and waits for their replies; the caller holds m_mutex.
    void query(std::uint32_t window, bool wantKeys, bool wantPointer);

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
};

}  // namespace vek::wrp::_impl

#endif
