#pragma once

#include "vek/gui/glyphbatch.hpp"
#include "vek/gui/teditoritem.hpp"

#include <SFML/Graphics/Transform.hpp>

#include <cstddef>
#include <memory>
#include <vector>

namespace vek::gui {

// One item of the content and where layout put it, relative to the content.
struct ContentEntry
{
    float x = 0;
    float y = 0;
    std::unique_ptr<TEditorItem> item;
    int line = 0;           // 1-based; 0 until laid out
    unsigned revision = 0;  // the item's revision when it was last laid out
};

// The text view's content: items in text order, laid out in lines with word wrapping and
// justification. Items are 1 unit apart, lines 1 unit apart; spaces and line breaks never
// wrap, and the last line of each paragraph stays ragged. The layout and the glyphs are kept
// until the items, the width, the margins, the place or the context transform change, so a
// frame that changes nothing only draws.
class CEditorContent : public TEditorItem
{
public:
    CEditorContent() = default;

    int getKind() const override { return KindContainer; }
    // Lays the items out for the given width; the content widens to its widest item and is
    // never shorter than maxHeight.
    void measure(DrawContext& context, float maxWidth, float maxHeight) override;
    void draw(DrawContext& context, float x, float y) override;

    void append(std::unique_ptr<TEditorItem> item);
    void clear();
    const std::vector<ContentEntry>& entries() const { return m_entries; }

    void setPadLeft(float pad) { setPad(m_padLeft, pad); }
    void setPadTop(float pad) { setPad(m_padTop, pad); }
    void setPadRight(float pad) { setPad(m_padRight, pad); }
    void setPadBottom(float pad) { setPad(m_padBottom, pad); }
    // Draw calls of the last draw that went through the glyph batch (0 when the items drew
    // themselves).
    std::size_t batchRuns() const { return m_batchable ? m_batch.runs() : 0; }

private:
    // Spreads the spaces of the entries [first, last) of one line so that it ends 1 unit short
    // of the right margin.
    void justify(std::size_t first, std::size_t last);
    void layOut(float maxWidth);
    void setPad(float& pad, float value);
    void invalidate();

    std::vector<ContentEntry> m_entries;
    float m_padLeft = 0;
    float m_padTop = 0;
    float m_padRight = 0;
    float m_padBottom = 0;

    // The layout: valid for m_laidOutWidth; its text ends m_textHeight below the top.
    bool m_laidOut = false;
    float m_laidOutWidth = 0;
    float m_textHeight = 0;
    // The glyphs of every item, placed for the last draw's position and transform.
    GlyphBatch m_batch;
    bool m_batchValid = false;
    bool m_batchable = false;
    sf::Vector2f m_batchAt;
    sf::Transform m_batchTransform;
};

}  // namespace vek::gui
