#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace vek::gui {
class DrawContext;
}

// A translucent dark cover over an area with a few lines of text centred in it: a title and,
// under it, smaller lines. The game screen lays it over the map while the game is paused or
// over. The texts are kept between frames, so an unchanged veil rebuilds nothing.
class Veil
{
public:
    static constexpr unsigned kTitleSize = 48;
    static constexpr unsigned kLineSize = 20;

    Veil();

    // The lines under the title, top to bottom; an empty string leaves a gap.
    void set(std::wstring_view title, const std::vector<std::wstring>& lines);
    void draw(vek::gui::DrawContext& context, const sf::FloatRect& area);
    // What the veil shows since it was last set.
    const std::wstring& title() const { return m_shownTitle; }
    const std::vector<std::wstring>& lines() const { return m_shownLines; }

private:
    void setText(sf::Text& text, const std::wstring& caption, unsigned size);

    sf::RectangleShape m_cover;
    sf::Text m_title;
    std::vector<sf::Text> m_lines;
    std::wstring m_shownTitle;
    std::vector<std::wstring> m_shownLines;
    bool m_ready = false;
};
