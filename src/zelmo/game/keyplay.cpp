#include "zelmo/game/keyplay.hpp"

#include "vek/wrp/keyboard.hpp"

std::optional<KeyAction> KeyPlay::onEvent(const sf::Event& event, bool hasFocus)
{
    switch (event.type) {
    case sf::Event::LostFocus:
    case sf::Event::GainedFocus:
        m_heldKeys.clear();
        return std::nullopt;
    case sf::Event::KeyReleased:
        m_heldKeys.erase(event.key.code);
        return std::nullopt;
    case sf::Event::KeyPressed:
        break;
    default:
        return std::nullopt;
    }
    const sf::Event::KeyEvent& key = event.key;
    // Asked of every press, in order, before anything else may return.
    const bool altGr = vek::wrp::Keyboard::madeWithAltGr(key.code);
    // A held key repeats its press; only the first one acts.
    const bool repeated = !m_heldKeys.insert(key.code).second;
    if (!hasFocus || repeated) {
        return std::nullopt;
    }
    // Ctrl and Alt make another key of it, and so does AltGr (Right Alt), which types the
    // Polish letters.
    if (altGr || key.control || key.alt || key.system || m_heldKeys.count(sf::Keyboard::RAlt) ||
        m_heldKeys.count(sf::Keyboard::LControl) || m_heldKeys.count(sf::Keyboard::RControl) ||
        vek::wrp::Keyboard::isKeyDown(vek::wrp::Keyboard::kRAlt)) {
        return std::nullopt;
    }
    const GameKey* bound = findGameKey(key.code);
    if (!bound) {
        return std::nullopt;
    }
    return bound->action;
}

const std::vector<std::wstring>& KeyPlay::helpLines()
{
    // The keys never change.
    static const std::vector<std::wstring> lines = keyHelpLines();
    return lines;
}
