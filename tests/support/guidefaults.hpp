#pragma once

#include "support/pixels.hpp"
#include "vek/gui/guidefaults.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>

namespace zelmo::test {

// Sets the process-wide GUI text defaults to the test font for the life of the scope and
// restores what was there before.
class GuiDefaultsGuard
{
public:
    explicit GuiDefaultsGuard(unsigned size = 14, sf::Color color = sf::Color::Black)
        : m_font(vek::gui::GuiDefaults::font()), m_size(vek::gui::GuiDefaults::characterSize()),
          m_color(vek::gui::GuiDefaults::color())
    {
        vek::gui::GuiDefaults::font() = testFont();
        vek::gui::GuiDefaults::characterSize() = size;
        vek::gui::GuiDefaults::color() = color;
    }
    ~GuiDefaultsGuard()
    {
        vek::gui::GuiDefaults::font() = m_font;
        vek::gui::GuiDefaults::characterSize() = m_size;
        vek::gui::GuiDefaults::color() = m_color;
    }
    GuiDefaultsGuard(const GuiDefaultsGuard&) = delete;
    GuiDefaultsGuard& operator=(const GuiDefaultsGuard&) = delete;

private:
    sf::Font m_font;
    unsigned m_size;
    sf::Color m_color;
};

}  // namespace zelmo::test
