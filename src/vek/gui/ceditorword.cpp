#include "vek/gui/ceditorword.hpp"
#include "vek/gui/textsync.hpp"

#include "vek/common/sfstring.hpp"
#include "vek/common/textutils.hpp"
#include "vek/gui/drawcontext.hpp"

namespace vek::gui {

namespace {

int kindOf(const std::wstring& text)
{
    if (text.empty()) {
        return TEditorItem::KindEmpty;
    }
    if (text == L"\n") {
        return TEditorItem::KindLineBreak;
    }
    if (text == L" ") {
        return TEditorItem::KindSpace;
    }
    return TEditorItem::KindWord;
}

}  // namespace

void CEditorWord::setText(const std::wstring& text)
{
    const sf::String string = vek::cmn::toSfString(text);
    if (m_text.getString() != string) {
        m_text.setString(string);
        m_measured = false;
        ++m_revision;
    }
    m_kind = kindOf(text);
}

void CEditorWord::measure(DrawContext& context, float, float)
{
    const sf::Font* font = m_text.getFont();
    const unsigned size = m_text.getCharacterSize();
    const sf::Color color = m_text.getFillColor();
    // Each setter rebuilds the text's geometry, so only changes are written.
    syncTextFont(m_text, m_font.get(), m_characterSize.get());
    syncTextColor(m_text, m_color.get());
    if (m_text.getFont() != font || m_text.getCharacterSize() != size || m_text.getFillColor() != color) {
        m_measured = false;
        ++m_revision;
    }
    const sf::Transform transform = context.getSfTransform();
    if (m_measured && sameTransform(transform, m_measuredUnder)) {
        return;
    }
    // Build the geometry on the word's own text: the copies that measuring and drawing make
    // then start from it instead of rebuilding it on every frame.
    m_text.getLocalBounds();
    const sf::FloatRect rect = context.measureText(m_text);
    if (rect != m_rect) {
        m_rect = rect;
        ++m_revision;
    }
    m_measuredUnder = transform;
    m_measured = true;
}

void CEditorWord::draw(DrawContext& context, float x, float y)
{
    m_text.setPosition(x, y);
    context.drawText(m_text);
}

bool CEditorWord::addGlyphs(DrawContext& context, GlyphBatch& batch, float x, float y)
{
    m_text.setPosition(x, y);
    context.addText(m_text, batch);
    return true;
}

}  // namespace vek::gui
