#include "zelmo/game/customtextview.hpp"

#include "vek/gui/drawcontext.hpp"

#include <SFML/Graphics/RectangleShape.hpp>

namespace {

const int s_typeId = vek::core::nextTypeId();

const sf::Color kBackground(0, 0, 0, 136);
const sf::Color kEdge(255, 255, 255, 255);
// The text box is this much taller than the viewport that shows the text.
constexpr float kSpareHeight = 6;

}  // namespace

int CustomTextView::classTypeId()
{
    return s_typeId;
}

int CustomTextView::getTypeId() const
{
    return s_typeId;
}

void CustomTextView::draw(vek::gui::DrawContext& context)
{
    // With a height of 1 the viewport is shorter than any text, so the content measures to the
    // height of its text alone.
    setSize(sf::Vector2f(getSize().x, 1));
    float height = 0;
    const vek::gui::ContentViewport& view = viewport();
    if (view.content) {
        view.content->measure(context, view.width, view.height);
        height = view.content->getRect().height;
    }
    setSize(sf::Vector2f(getSize().x, height + kSpareHeight));
    CTextView::draw(context);
}

void CustomTextView::drawBackground(vek::gui::DrawContext& context)
{
    const sf::FloatRect& inner = innerRect();
    m_box.setSize(sf::Vector2f(inner.width - 1, inner.height - 2));
    m_box.setPosition(inner.left + 1, inner.top + 1);
    m_box.setFillColor(kBackground);
    m_box.setOutlineThickness(1);
    m_box.setOutlineColor(kEdge);
    context.draw(m_box);
}
