#pragma once

#include "vek/gui/keytable.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <string>
#include <vector>

// What a key of the game screen stands for: one of its buttons, or (Cancel) what the right
// mouse button does on the map. A key does what its button does and nothing more.
enum class KeyAction
{
    ShopKind1,  // the shop's entries in table order
    ShopKind2,
    ShopKind3,
    ShopKind4,
    Cancel,  // end a placement, else drop the tower selection
    Upgrade,
    Sell,
    Wave,  // the next wave, or a new game after game over
    Speed,
    Pause,
    Mute,
};

// A key of the game, its action and its name as the pause screen lists it.
using GameKey = vek::gui::KeyBinding<KeyAction>;

// The one table from keys to what they stand for.
const std::vector<GameKey>& gameKeys();
// The entry of a key, or null when the key stands for nothing.
const GameKey* findGameKey(sf::Keyboard::Key key);
// The list the pause screen shows: for each action, its keys and what it does, in Polish.
std::vector<std::wstring> keyHelpLines();
