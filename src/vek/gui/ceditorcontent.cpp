#include "vek/gui/ceditorcontent.hpp"

#include "vek/core/assert.hpp"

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
}

void CEditorContent::measure(DrawContext& context, float maxWidth, float maxHeight)
{
    const float hpad = m_padLeft + m_padRight;
    float width = maxWidth;
    for (ContentEntry& entry : m_entries) {
        entry.item->measure(context, maxWidth, maxHeight);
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
        if (x + w < width - hpad || kind == KindLineBreak || kind == KindSpace) {
            lineHeight = std::max(lineHeight, h);
            x += w + kGap;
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
    m_rect = sf::FloatRect(0, 0, width, std::max(maxHeight, lineTop + lineHeight + m_padBottom));

    std::size_t first = 0;
    for (std::size_t i = 1; i <= m_entries.size(); ++i) {
        if (i == m_entries.size() || m_entries[i].line != m_entries[first].line) {
            justify(first, i);
            first = i;
        }
    }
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
    const float slack = m_rect.width - (static_cast<float>(spaces + others) + spaceWidth + otherWidth +
                                        m_padLeft + m_padRight);
    if (slack < 1 || spaces == 0) {
        return;
    }
    const float extra = slack / static_cast<float>(spaces);
    float shift = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (m_entries[i].item->getKind() == KindSpace) {
            shift += extra;
        }
        m_entries[i].x += shift;
    }
}

void CEditorContent::draw(DrawContext& context, float x, float y)
{
    for (ContentEntry& entry : m_entries) {
        entry.item->draw(context, x + entry.x, y + entry.y);
    }
}

}  // namespace vek::gui
