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
    }
    m_kind = kindOf(text);
}

void CEditorWord::measure(DrawContext& context, float, float)
{
    // Each setter rebuilds the text's geometry, so only changes are written.
    syncTextFont(m_text, m_font.get(), m_characterSize.get());
    syncTextColor(m_text, m_color.get());
    // Build the geometry on the word's own text: the copies that measuring and drawing make
    // then start from it instead of rebuilding it on every frame.
    m_text.getLocalBounds();
    m_rect = context.measureText(m_text);
}

void CEditorWord::draw(DrawContext& context, float x, float y)
{
    m_text.setPosition(x, y);
    context.drawText(m_text);
}

}  // namespace vek::gui
