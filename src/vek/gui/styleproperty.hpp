#pragma once

#include "vek/gui/guidefaults.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>

#include <memory>
#include <type_traits>

namespace vek::gui {

// Which GuiDefaults value a style property falls back to, and how it keeps its own value.
template <typename T>
struct StyleTraits;

template <>
struct StyleTraits<sf::Font>
{
    using Own = std::shared_ptr<sf::Font>;
    static const sf::Font& byDefault() { return GuiDefaults::font(); }
    static const sf::Font* address(const Own& own) { return own.get(); }
};

template <>
struct StyleTraits<unsigned>
{
    using Own = unsigned;
    static const unsigned& byDefault() { return GuiDefaults::characterSize(); }
    static const unsigned* address(const Own& own) { return &own; }
};

template <>
struct StyleTraits<sf::Color>
{
    using Own = sf::Color;
    static const sf::Color& byDefault() { return GuiDefaults::color(); }
    static const sf::Color* address(const Own& own) { return &own; }
};

// A control's style slot: unset, it binds to the matching GuiDefaults value on first read and
// keeps showing that default as it changes; set, it holds the control's own value.
template <typename T>
class StyleProperty
{
public:
    using Own = typename StyleTraits<T>::Own;

    StyleProperty() = default;
    StyleProperty(const StyleProperty& other) : own(other.own), ref(other.ownsValue() ? nullptr : other.ref)
    {
        if (other.ownsValue()) {
            ref = StyleTraits<T>::address(own);
        }
    }
    StyleProperty& operator=(const StyleProperty& other)
    {
        if (this != &other) {
            const bool owned = other.ownsValue();
            own = other.own;
            ref = owned ? StyleTraits<T>::address(own) : other.ref;
        }
        return *this;
    }

    // The value in force, binding to the default first when unset.
    const T& get() const
    {
        if (!ref) {
            ref = &StyleTraits<T>::byDefault();
        }
        return *ref;
    }
    const T& operator*() const { return get(); }

    void set(const T& value)
    {
        if constexpr (std::is_same_v<T, sf::Font>) {
            own = std::make_shared<sf::Font>(value);
        } else {
            own = value;
        }
        ref = StyleTraits<T>::address(own);
    }

    // Shares a font instead of copying it.
    template <typename U = T, typename = std::enable_if_t<std::is_same_v<U, sf::Font>>>
    void set(std::shared_ptr<sf::Font> font)
    {
        own = std::move(font);
        ref = own.get();
    }

    bool ownsValue() const { return ref && ref == StyleTraits<T>::address(own); }

    Own own{};
    // The value in force; null until first read or set.
    mutable const T* ref = nullptr;
};

}  // namespace vek::gui
