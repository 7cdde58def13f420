#include "zelmo/game/customtextview.hpp"

#include "vek/gui/drawcontext.hpp"

namespace {

const int s_customtextviewTypeId = vek::core::nextTypeId();

const sf::Color kBoxFill(0, 0, 0, 136);
const sf::Color kEdge(255, 255, 255, 255);
// The text box is this much taller than the viewport that shows the text.
constexpr float kSpareHeight = 6;

}  // namespace

int CustomTextView::classTypeId()
{
    return s_customtextviewTypeId;
}

int CustomTextView::getTypeId() const
{
    return s_customtextviewTypeId;
}

void CustomTextView::draw(vek::gui::DrawContext& context)
{
    // Measured with no height to fill, the content is as tall as its text. The width of the
    // viewport does not depend on its height, so the view is resized only when the text's
    // height changed.
    float height = 0;
    const vek::gui::ContentViewport& view = viewport();
    if (view.content) {
        view.content->measure(context, view.width, 0);
        height = view.content->getRect().height;
    }
    const sf::Vector2f size(getSize().x, height + kSpareHeight);
    if (size != getSize()) {
        setSize(size);
    }
    CTextView::draw(context);
}

void CustomTextView::drawBackground(vek::gui::DrawContext& context)
{
    const sf::FloatRect& inner = innerRect();
    m_box.setSize(sf::Vector2f(inner.width - 1, inner.height - 2));
    m_box.setPosition(inner.left + 1, inner.top + 1);
    m_box.setFillColor(kBoxFill);
    m_box.setOutline(1, kEdge);
    context.draw(m_box);
}
