#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <vector>

namespace vek::gui {

// A key, what it stands for on a screen, and its name as a help text lists it.
template <typename Action>
struct KeyBinding
{
    sf::Keyboard::Key key;
    Action action;
    const wchar_t* name;
};

// One table from keys to the actions a screen offers, so that a key can never stand for more
// than its entry says. A key appears at most once; an action may have several keys.
template <typename Action>
class KeyTable
{
public:
    using Binding = KeyBinding<Action>;

    explicit KeyTable(std::vector<Binding> bindings) : m_bindings(std::move(bindings)) {}

    // The entry of a key, or null when the key stands for nothing.
    const Binding* find(sf::Keyboard::Key key) const
    {
        for (const Binding& binding : m_bindings) {
            if (binding.key == key) {
                return &binding;
            }
        }
        return nullptr;
    }

    const std::vector<Binding>& bindings() const { return m_bindings; }

private:
    std::vector<Binding> m_bindings;
};

}  // namespace vek::gui
