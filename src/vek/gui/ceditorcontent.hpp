#pragma once

#include "vek/gui/teditoritem.hpp"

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
    int line = 0;  // 1-based; 0 until laid out
};

// The text view's content: items in text order, laid out in lines with word wrapping and
// justification. Items are 1 unit apart, lines 1 unit apart; spaces and line breaks never
// wrap, and the last line of each paragraph stays ragged.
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
    void clear() { m_entries.clear(); }
    const std::vector<ContentEntry>& entries() const { return m_entries; }

    void setPadLeft(float pad) { m_padLeft = pad; }
    void setPadTop(float pad) { m_padTop = pad; }
    void setPadRight(float pad) { m_padRight = pad; }
    void setPadBottom(float pad) { m_padBottom = pad; }

private:
    // Spreads the spaces of the entries [first, last) of one line so that it ends 1 unit short
    // of the right margin.
    void justify(std::size_t first, std::size_t last);

    std::vector<ContentEntry> m_entries;
    float m_padLeft = 0;
    float m_padTop = 0;
    float m_padRight = 0;
    float m_padBottom = 0;
};

}  // namespace vek::gui
