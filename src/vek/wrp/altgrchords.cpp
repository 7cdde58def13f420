/*
 * Turns raw key events into verdicts that are read later. feed either updates the held AltGr keys
 * or judges a press and queues it, and take searches that queue from its oldest end. A keymap has
 * to be set before the first feed, since the default one maps every key code to no key and nothing
 * would be queued.
 */
#include "vek/wrp/altgrchords.hpp"

#include <algorithm>

namespace vek::wrp {

void AltGrChords::setKeymap(const Keymap& keymap)
{
    m_keymap = keymap;
    // A key that no longer stands for AltGr is not held as one.
    m_held &= keymap.altGrKeycodes;
}

void AltGrChords::feed(const KeyEvent& event)
{
    if (event.keycode >= static_cast<unsigned>(kKeycodeCount)) {
        return;
    }
    const bool isAltGrKey = m_keymap.altGrKeycodes.test(event.keycode);
    if (isAltGrKey) {
        m_held.set(event.keycode, event.press);
        // The state is the one before the event: after an AltGr key, AltGr is on or off.
        m_lastState =
            event.press ? event.state | m_keymap.altGrModifiers : event.state & ~m_keymap.altGrModifiers;
        return;
    }
    m_lastState = event.state;
    const int key = m_keymap.keys[event.keycode];
    if (!event.press || key < 0) {
        return;
    }
    // The state bits still tell of AltGr when no key is recorded as held, as after clearHeld.
    const bool altGr = m_held.any() || (event.state & m_keymap.altGrModifiers) != 0;
    m_waiting.push_back(Press{key, altGr});
    if (m_waiting.size() > kMaxWaiting) {
        m_waiting.pop_front();
    }
}

void AltGrChords::setHeld(const Keycodes& held)
{
    m_held = held & m_keymap.altGrKeycodes;
}

void AltGrChords::clearHeld()
{
    m_held.reset();
}

AltGrChords::Verdict AltGrChords::take(int key)
{
    const auto found = std::find_if(m_waiting.begin(), m_waiting.end(),
                                    [key](const Press& press) { return press.key == key; });
    if (found == m_waiting.end()) {
        return Verdict::Unseen;
    }
    const Verdict verdict = found->altGr ? Verdict::AltGr : Verdict::Plain;
    // With A, B, A waiting, taking B drops the first A too and leaves the last.
    m_waiting.erase(m_waiting.begin(), found + 1);
    return verdict;
}

bool AltGrChords::altGrNow() const
{
    return m_held.any() || (m_lastState & m_keymap.altGrModifiers) != 0;
}

}  // namespace vek::wrp
