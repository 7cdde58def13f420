#pragma once

#include "zelmo/game/gamekeys.hpp"

#include <SFML/Window/Event.hpp>

#include <optional>
#include <set>
#include <string>
#include <vector>

// Playing the game screen from the keyboard, beside the mouse of the design: turns the window's
// key events into the actions of the game's key table (gamekeys), which the screen carries out
// as clicks of the buttons they stand for. A held key acts once, not at every repeat; a key with
// Ctrl, Alt or AltGr is another key; without the focus no key acts. Main thread only.
class KeyPlay
{
public:
    // The action of a key press that acts; every key and focus event passes through here, so
    // that the keys held are known.
    std::optional<KeyAction> onEvent(const sf::Event& event, bool hasFocus);
    // The lines the pause screen lists the keys with; made once.
    static const std::vector<std::wstring>& helpLines();

private:
    // Keys pressed and not yet released.
    std::set<int> m_heldKeys;
};
