#pragma once

#include "vek/gui/styleproperty.hpp"
#include "vek/gui/teditoritem.hpp"

#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Transform.hpp>

#include <string>

namespace vek::gui {

// A word, a single space or a line break of the text view, with its own text object.
class CEditorWord : public TEditorItem
{
public:
    CEditorWord() = default;

    int getKind() const override { return m_kind; }
    // Measured at the context's scale, reported in GUI units.
    void measure(DrawContext& context, float maxWidth, float maxHeight) override;
    void draw(DrawContext& context, float x, float y) override;
    bool addGlyphs(DrawContext& context, GlyphBatch& batch, float x, float y) override;

    // Also sets the kind: empty, a line break ("\n"), a space (" ") or a word (anything else).
    void setText(const std::wstring& text);
    const sf::Text& getText() const { return m_text; }

    StyleProperty<sf::Font>& font() { return m_font; }
    StyleProperty<unsigned>& characterSize() { return m_characterSize; }
    StyleProperty<sf::Color>& color() { return m_color; }

private:
    int m_kind = KindEmpty;
    sf::Text m_text;
    StyleProperty<sf::Font> m_font;
    StyleProperty<unsigned> m_characterSize;
    StyleProperty<sf::Color> m_color;
    // The transform m_rect was measured under; the text is measured again only when it, the
    // text or its style changed.
    sf::Transform m_measuredUnder;
    bool m_measured = false;
};

}  // namespace vek::gui
