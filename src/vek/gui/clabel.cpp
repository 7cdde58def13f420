#include "vek/gui/clabel.hpp"

#include "vek/common/sfstring.hpp"
#include "vek/common/textutils.hpp"
#include "vek/gui/drawcontext.hpp"

namespace vek::gui {

namespace {

const int s_clabelTypeId = vek::core::nextTypeId();

}  // namespace

int CLabel::classTypeId()
{
    return s_clabelTypeId;
}

int CLabel::getTypeId() const
{
    return s_clabelTypeId;
}

sf::Vector2f CLabel::getTextSize() const
{
    const sf::FloatRect bounds = getTextBounds();
    return sf::Vector2f(bounds.width, bounds.height);
}

sf::FloatRect CLabel::getTextBounds() const
{
    const sf::Text text(vek::cmn::toSfString(m_caption), m_font.get(), m_characterSize.get());
    return text.getLocalBounds();
}

void CLabel::draw(DrawContext& context)
{
    // Written only on change: each of these rebuilds the text's geometry.
    m_captionCache.apply(m_text, m_caption);
    syncTextFont(m_text, m_font.get(), m_characterSize.get());
    syncTextColor(m_text, m_color.get());

    // The text now holds the caption, font and size that getTextSize() measures.
    const float width = m_text.getLocalBounds().width;
    float offset = 0;
    if (m_size.x > 0 && width > 0) {
        if (m_alignment == Center) {
            offset = (m_size.x - width) * 0.5f;
        } else if (m_alignment == Right) {
            offset = m_size.x - width;
        }
    }
    m_text.setPosition(m_position.x + offset, m_position.y);
    context.drawText(m_text);
}

}  // namespace vek::gui
