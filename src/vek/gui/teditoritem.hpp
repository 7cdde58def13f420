#pragma once

#include <SFML/Graphics/Rect.hpp>

namespace vek::gui {

class DrawContext;
class GlyphBatch;

// A layout item of the text view's content: it measures itself into m_rect, whose width and
// height are what layout uses, and draws itself at a given place.
class TEditorItem
{
public:
    // What getKind() answers.
    enum Kind
    {
        KindNone = 0,
        KindWord = 1,
        KindEmpty = 2,
        KindLineBreak = 3,
        KindSpace = 4,
        KindContainer = 5
    };

    TEditorItem() = default;
    TEditorItem(const TEditorItem&) = delete;
    TEditorItem& operator=(const TEditorItem&) = delete;

    virtual ~TEditorItem() = default;
    virtual int getKind() const { return KindNone; }
    virtual void measure(DrawContext& context, float maxWidth, float maxHeight) = 0;
    virtual void draw(DrawContext& context, float x, float y) = 0;
    // Lays the item's glyphs into the batch as draw would draw them at (x, y); false when the
    // item cannot, and its container then draws every item itself.
    virtual bool addGlyphs(DrawContext&, GlyphBatch&, float, float) { return false; }

    const sf::FloatRect& getRect() const { return m_rect; }
    // Moves on whenever what the item measures or draws has changed, so that a container can
    // keep its layout and glyphs until then.
    unsigned revision() const { return m_revision; }

protected:
    sf::FloatRect m_rect;
    unsigned m_revision = 0;
};

}  // namespace vek::gui
