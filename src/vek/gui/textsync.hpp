#pragma once

#include "vek/common/sfstring.hpp"
#include "vek/common/textutils.hpp"

#include <SFML/Graphics/Text.hpp>

#include <string>

namespace vek::gui {

// Every sf::Text setter rebuilds the glyph geometry, so controls that keep one text across frames
// write only what changed.
inline void syncTextFont(sf::Text& text, const sf::Font& font, unsigned characterSize)
{
    if (text.getFont() != &font) {
        text.setFont(font);
    }
    if (text.getCharacterSize() != characterSize) {
        text.setCharacterSize(characterSize);
    }
}

inline void syncTextColor(sf::Text& text, const sf::Color& color)
{
    if (text.getFillColor() != color) {
        text.setFillColor(color);
    }
}

// Converts a caption into its text only when it differs from the one converted last time.
class CaptionCache
{
public:
    void apply(sf::Text& text, const std::wstring& caption)
    {
        if (m_set && caption == m_last) {
            return;
        }
        const sf::String converted = vek::cmn::toSfString(caption);
        if (text.getString() != converted) {
            text.setString(converted);
        }
        m_last = caption;
        m_set = true;
    }

private:
    std::wstring m_last;
    bool m_set = false;
};

}  // namespace vek::gui
