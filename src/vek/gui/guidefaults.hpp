#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>

namespace vek::gui {

// Process-wide defaults of GUI text, created together on first use. The application sets them
// at start-up; controls whose style properties are unset read them at draw time.
class GuiDefaults
{
public:
    // An empty font (no face loaded) until the application assigns one.
    static sf::Font& font();
    // 0 until set.
    static unsigned& characterSize();
    // Black until set.
    static sf::Color& color();
};

}  // namespace vek::gui
