/*
 * Flows a list of items into justified lines and draws them, from one glyph batch where possible.
 * measure refreshes each item and calls layOut when a revision or the width changed; layOut
 * assigns positions and line numbers, then hands each line to justify. draw only reads those
 * positions, so measure has to run first, and it is also what notices a changed item. Two flags
 * guard the cached work: m_laidOut for the positions and m_batchValid for the glyphs, and a new
 * layout always drops the batch.
 */
#include "vek/gui/ceditorcontent.hpp"

#include "vek/core/assert.hpp"
#include "vek/gui/drawcontext.hpp"

#include <algorithm>

namespace vek::gui {

namespace {

// Gap between neighbouring items and between lines.
constexpr float kGap = 1;

}  // namespace

void CEditorContent::append(std::unique_ptr<TEditorItem> item)
{
    VEK_ASSERT(item != nullptr);
    ContentEntry entry;
    entry.item = std::move(item);
    m_entries.push_back(std::move(entry));
    invalidate();
}

void CEditorContent::clear()
{
    m_entries.clear();
    invalidate();
}

void CEditorContent::invalidate()
{
    m_laidOut = false;
    m_batchValid = false;
}

void CEditorContent::setPad(float& pad, float value)
{
    if (pad != value) {
        pad = value;
        invalidate();
    }
}

void CEditorContent::measure(DrawContext& context, float maxWidth, float maxHeight)
{
    bool changed = !m_laidOut || maxWidth != m_laidOutWidth;
    for (ContentEntry& entry : m_entries) {
        // Items are measured even when the layout is kept, because measuring is what may raise
        // their revision.
        entry.item->measure(context, maxWidth, maxHeight);
        if (entry.revision != entry.item->revision()) {
            entry.revision = entry.item->revision();
            changed = true;
        }
    }
    if (changed) {
        layOut(maxWidth);
    }
    // Only the height depends on maxHeight.
    m_rect.height = std::max(maxHeight, m_textHeight);
}

void CEditorContent::layOut(float maxWidth)
{
    const float hpad = m_padLeft + m_padRight;
    float width = maxWidth;
    // An item wider than the view widens the content: with margins of 5 and 5, a 120 wide item in
    // a 100 wide view gives 130.
    for (const ContentEntry& entry : m_entries) {
        width = std::max(width, entry.item->getRect().width + hpad);
    }

    float x = m_padLeft;
    float lineTop = m_padTop;
    float lineHeight = 0;
    int line = 1;
    for (ContentEntry& entry : m_entries) {
        const float w = entry.item->getRect().width;
        const float h = entry.item->getRect().height;
        const int kind = entry.item->getKind();
        entry.x = x;
        entry.y = lineTop;
        entry.line = line;
        // The comparison is strict: without margins, at x 60 in a width of 100, a 39 wide word
        // stays and a 40 wide one wraps.
        if (x + w < width - hpad || kind == KindLineBreak || kind == KindSpace) {
            lineHeight = std::max(lineHeight, h);
            x += w + kGap;
            // The break belongs to the line it ends and its height counts there, so a blank line
            // is as tall as its break item.
            if (kind == KindLineBreak) {
                x = m_padLeft;
                lineTop += lineHeight + kGap;
                ++line;
                lineHeight = 0;
            }
        } else {
            lineTop += lineHeight + kGap;
            ++line;
            entry.x = m_padLeft;
            entry.y = lineTop;
            entry.line = line;
            lineHeight = h;
            x = m_padLeft + w + kGap;
        }
    }
    m_textHeight = lineTop + lineHeight + m_padBottom;
    m_rect = sf::FloatRect(0, 0, width, m_textHeight);

    // Runs one past the last entry so that the final line is justified too; with no entries the
    // body never runs. m_rect must already be set, since justify reads its width.
    std::size_t first = 0;
    for (std::size_t i = 1; i <= m_entries.size(); ++i) {
        if (i == m_entries.size() || m_entries[i].line != m_entries[first].line) {
            justify(first, i);
            first = i;
        }
    }
    m_laidOut = true;
    m_laidOutWidth = maxWidth;
    m_batchValid = false;
}

void CEditorContent::justify(std::size_t first, std::size_t last)
{
    if (first == last || m_rect.width <= 0) {
        return;
    }
    // The last line of a paragraph stays ragged.
    if (m_entries[last - 1].item->getKind() == KindLineBreak) {
        return;
    }
    // Trailing spaces are left out so that the last word, not a blank, reaches the right edge.
    while (last > first && m_entries[last - 1].item->getKind() == KindSpace) {
        --last;
    }
    int spaces = 0, others = 0;
    float spaceWidth = 0, otherWidth = 0;
    for (std::size_t i = first; i < last; ++i) {
        const float w = m_entries[i].item->getRect().width;
        if (m_entries[i].item->getKind() == KindSpace) {
            ++spaces;
            spaceWidth += w;
        } else {
            ++others;
            otherWidth += w;
        }
    }
    // Every item counts one unit of gap, the last included. Words of 30 and 30 around a space of 5
    // in a width of 100 without margins use 68, leaving 32; the second word moves from 37 to 69
    // and ends at 99.
    const float slack = m_rect.width - (static_cast<float>(spaces + others) + spaceWidth + otherWidth +
                                        m_padLeft + m_padRight);
    if (slack < 1 || spaces == 0) {
        return;
    }
    const float extra = slack / static_cast<float>(spaces);
    float shift = 0;
    for (std::size_t i = first; i < last; ++i) {
        // The shift accumulates, so each item moves by the extra of all spaces up to and including
        // itself.
        if (m_entries[i].item->getKind() == KindSpace) {
            shift += extra;
        }
        m_entries[i].x += shift;
    }
}

void CEditorContent::draw(DrawContext& context, float x, float y)
{
    const sf::Transform transform = context.getSfTransform();
    if (!m_batchValid || m_batchAt != sf::Vector2f(x, y) || !sameTransform(transform, m_batchTransform)) {
        m_batch.clear();
        m_batchable = true;
        for (ContentEntry& entry : m_entries) {
            // One item that cannot be batched makes all of them draw themselves; the partly filled
            // batch is then not used.
            if (!entry.item->addGlyphs(context, m_batch, x + entry.x, y + entry.y)) {
                m_batchable = false;
                break;
            }
        }
        // Set after a failed attempt as well, so batching is not retried every frame until
        // something changes.
        m_batchValid = true;
        m_batchAt = sf::Vector2f(x, y);
        m_batchTransform = transform;
    }
    if (m_batchable) {
        context.drawBatch(m_batch);
        return;
    }
    for (ContentEntry& entry : m_entries) {
        entry.item->draw(context, x + entry.x, y + entry.y);
    }
}

}  // namespace vek::gui
