#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>

namespace vek::wrp {

// Which key presses were made with AltGr, judged from the window system's key events in the
// order the server sent them. A frame's poll of the keys held cannot tell: a chord pressed and
// released between two polls is never seen, and on X11 the window's key events say nothing of
// AltGr (level three, or the mode switch) either. Each press is judged when its event comes in,
// by the keymap of that moment; the owner then takes the verdicts in the order the window's own
// key events reach the program, one per press event.
class AltGrChords
{
public:
    // X key codes are 8 to 255.
    static constexpr int kKeycodeCount = 256;
    using Keycodes = std::bitset<kKeycodeCount>;

    // What the keymap says of AltGr and of the keys.
    struct Keymap
    {
        // Every key code bound to AltGr (a level-three shift or a mode switch).
        Keycodes altGrKeycodes;
        // The modifier bits of an event's state that AltGr sets.
        unsigned altGrModifiers = 0;
        // The key (a code of sf::Keyboard::Key) each key code stands for; -1 for none.
        std::array<int, kKeycodeCount> keys;

        Keymap() { keys.fill(-1); }
    };

    struct KeyEvent
    {
        bool press = true;
        unsigned keycode = 0;
        // The modifier and button state just before the event, as the server reports it.
        unsigned state = 0;
    };

    enum class Verdict
    {
        Plain,
        AltGr,
        // No press of that key is waiting to be taken.
        Unseen,
    };

    // Presses that are never taken (their events went to nobody who asked) are forgotten
    // beyond this many.
    static constexpr std::size_t kMaxWaiting = 64;

    // Events that follow are judged by this keymap; those judged already keep their verdicts.
    void setKeymap(const Keymap& keymap);
    void feed(const KeyEvent& event);
    // The window got the focus with these keys held: the AltGr keys among them count as held.
    void setHeld(const Keycodes& held);
    // The window lost the focus: releases no longer reach it, so no key counts as held.
    void clearHeld();

    // The verdict on the oldest press of key still waiting. Presses that came before it are
    // dropped: their events were handed out already without being asked about.
    Verdict take(int key);
    // Whether AltGr is in effect now: an AltGr key held, or the latest event's state.
    bool altGrNow() const;

private:
    struct Press
    {
        int key;
        bool altGr;
    };

    Keymap m_keymap;
    // The AltGr keys held, as the events since the focus came tell.
    Keycodes m_held;
    unsigned m_lastState = 0;
    std::deque<Press> m_waiting;
};

}  // namespace vek::wrp
