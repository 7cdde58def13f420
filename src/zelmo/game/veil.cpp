/*
 * Covers an area with a dark rectangle and centres a block of text on it. set prepares the texts
 * and draw only places and paints them, so before the first set there is just an empty title.
 * Positions are worked out at each draw, so the area may change between calls.
 */
#include "zelmo/game/veil.hpp"

#include "vek/common/sfstring.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/guidefaults.hpp"

namespace {

const sf::Color kCover(0, 0, 0, 160);
const sf::Color kText(255, 255, 255, 255);
// Space under the title, and from one line to the next, as a share of the line's size.
constexpr float kTitleGap = 0.5f;
constexpr float kLineSpacing = 1.4f;

}  // namespace

Veil::Veil()
{
    m_cover.setFillColor(kCover);
}

void Veil::setText(sf::Text& text, const std::wstring& caption, unsigned size)
{
    text.setFont(vek::gui::GuiDefaults::font());
    text.setCharacterSize(size);
    text.setFillColor(kText);
    text.setString(vek::cmn::toSfString(caption));
}

void Veil::set(std::wstring_view title, const std::vector<std::wstring>& lines)
{
    // Without m_ready, a first call with an empty title and no lines would match the initial
    // members and leave m_title without its font and size.
    if (m_ready && title == m_shownTitle && lines == m_shownLines) {
        return;
    }
    m_ready = true;
    m_shownTitle = title;
    m_shownLines = lines;
    setText(m_title, m_shownTitle, kTitleSize);
    m_lines.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        setText(m_lines[i], lines[i], kLineSize);
    }
}

void Veil::draw(vek::gui::DrawContext& context, const sf::FloatRect& area)
{
    m_cover.setPosition(area.left, area.top);
    m_cover.setSize(sf::Vector2f(area.width, area.height));
    context.draw(m_cover);

    const float titleHeight = static_cast<float>(kTitleSize) * (1 + kTitleGap);
    const float lineHeight = static_cast<float>(kLineSize) * kLineSpacing;
    const float height = titleHeight + lineHeight * static_cast<float>(m_lines.size());
    float y = area.top + (area.height - height) / 2;
    // Each call leaves y at the top of the next text, so the calls must run from top to bottom.
    const auto centre = [&](sf::Text& text, float step) {
        const float width = text.getLocalBounds().width;
        text.setPosition(area.left + (area.width - width) / 2, y);
        context.drawText(text);
        y += step;
    };
    centre(m_title, titleHeight);
    for (sf::Text& line : m_lines) {
        centre(line, lineHeight);
    }
}
