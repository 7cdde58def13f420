/*
 * Shows appended text as a list of word items, scrolled by a vertical bar at the right edge.
 * draw() measures the content, gives its height to the scrollbar as the range, reads the scroll
 * position back and draws the text shifted by it. onShow() connects the content and the scrollbar;
 * until it has run, draw() paints the background alone. Following new text is decided from the
 * previous frame's height and applied after the text is drawn.
 */
#include "vek/gui/ctextview.hpp"

#include "vek/gui/ceditorword.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/scissorscope.hpp"

#include <SFML/Graphics/RectangleShape.hpp>

namespace vek::gui {

namespace {

const int s_ctextviewTypeId = vek::core::nextTypeId();

// The viewport sits this far inside the text box on the left and top; the box is this much
// wider and taller than the viewport.
constexpr float kViewportLeft = 4;
constexpr float kViewportTop = 3;
// Twice the left and top insets, so the same gap is left on the right and below.
constexpr float kViewportSpareWidth = 8;
constexpr float kViewportSpareHeight = 6;
// How close to the end (in GUI units) a reader counts as at the end.
constexpr double kFollowSlack = 10;

bool isWhitespace(wchar_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20;
}

}  // namespace

CTextView::CTextView(vek::cmn::Clock clock) : m_scrollbar(std::move(clock)) {}

int CTextView::classTypeId()
{
    return s_ctextviewTypeId;
}

int CTextView::getTypeId() const
{
    return s_ctextviewTypeId;
}

bool CTextView::contains(const sf::Vector2f& point) const
{
    return m_outerRect.contains(point);
}

void CTextView::setPosition(const sf::Vector2f& position)
{
    m_position = position;
    updateGeometry();
}

void CTextView::setSize(const sf::Vector2f& size)
{
    m_size = size;
    updateGeometry();
}

void CTextView::updateGeometry()
{
    m_outerRect = sf::FloatRect(m_position, m_size);
    const float right = m_outerRect.left + m_outerRect.width;
    // Arranging fixes the bar's real width from its images.
    m_scrollbar.setRect(right, m_outerRect.top, 1, m_outerRect.height, true);
    // Read straight after arranging: the width passed was 1 and is now the up arrow's. A view 200
    // wide at x = 0 with a bar 16 wide gets an inner box of 182, a viewport of 174 and the bar at
    // 184.
    const float barWidth = m_scrollbar.barRect().width;
    m_innerRect = m_outerRect;
    m_innerRect.width -= barWidth + 2;
    m_scrollbar.setRect(right - barWidth, m_outerRect.top, 1, m_outerRect.height, false);

    m_viewport.width = m_innerRect.width - kViewportSpareWidth;
    m_viewport.height = m_innerRect.height - kViewportSpareHeight;

    // Starts from the last position of the old page and leaves the limits to setWindow(): with max
    // 300, an old page of 100 and a new height of 150, 200 to 350 becomes 150 to 300.
    const double pos = m_scrollbar.getMax() - m_scrollbar.getPage();
    m_scrollbar.setWindow(pos, pos + m_viewport.height);
}

void CTextView::onShow()
{
    m_innerControls.assign(1, &m_scrollbar);
    m_viewport.content = &m_content;
    m_viewport.scrollX = 0;
    m_viewport.scrollY = 0;
    m_active = false;
    m_scrollbar.setWindow(0, m_viewport.height);
    updateScrollbarVisibility();
    for (TControl* control : m_innerControls) {
        if (control && control->isEnabled()) {
            control->onShow();
        }
    }
}

void CTextView::appendText(const std::wstring& text)
{
    const unsigned size = m_characterSize.get();
    const sf::Color color = m_color.get();
    std::size_t i = 0;
    while (i < text.size()) {
        // Takes at least one character per round, so the loop ends. Two spaces between words
        // become two separate items.
        std::size_t end = i + 1;
        if (!isWhitespace(text[i])) {
            while (end < text.size() && !isWhitespace(text[end])) {
                ++end;
            }
        }
        auto word = std::make_unique<CEditorWord>();
        word->setText(text.substr(i, end - i));
        word->characterSize().set(size);
        word->color().set(color);
        m_content.append(std::move(word));
        i = end;
    }
    m_layoutDirty = true;
}

float CTextView::contentHeight() const
{
    return m_viewport.content ? m_viewport.content->getRect().height : 0;
}

void CTextView::updateScrollbarVisibility()
{
    switch (m_scrollbarMode) {
    case ScrollbarMode::Never:
        m_scrollbar.setVisible(false);
        break;
    case ScrollbarMode::WhenNeeded:
        // Text that fits exactly hides the bar. Its column stays reserved either way, so the
        // wrapping width does not change.
        m_scrollbar.setVisible(contentHeight() > m_viewport.height);
        break;
    case ScrollbarMode::Always:
        m_scrollbar.setVisible(true);
        break;
    }
}

void CTextView::drawBackground(DrawContext& context)
{
    // A positive outline lies outside the shape, so the inset of 1 puts it on the inner box's
    // left, top and bottom edges; on the right it falls in the gap before the bar.
    sf::RectangleShape box(sf::Vector2f(m_innerRect.width - 1, m_innerRect.height - 2));
    box.setPosition(m_innerRect.left + 1, m_innerRect.top + 1);
    box.setFillColor(sf::Color(255, 255, 255, 21));
    box.setOutlineThickness(1);
    box.setOutlineColor(sf::Color(255, 255, 255, 60));
    context.draw(box);
}

void CTextView::draw(DrawContext& context)
{
    drawBackground(context);

    // A reader at the end (judged by the previous frame's layout) stays there.
    bool follow = false;
    switch (m_followMode) {
    case FollowMode::Never:
        break;
    case FollowMode::WhenAtEnd:
        // With height 100 and content 300, pos 195 follows (305) and pos 190 does not (300).
        follow = m_viewport.height + m_scrollbar.getPos() + kFollowSlack > contentHeight();
        break;
    case FollowMode::Always:
        follow = true;
        break;
    }

    m_viewport.clip = true;
    if (m_viewport.content) {
        m_viewport.content->measure(context, m_viewport.width, m_viewport.height);
    }
    // Measuring has to come first to give the height, and setRange() may move the window, so the
    // position is read after it.
    m_scrollbar.setRange(0, contentHeight());
    m_viewport.scrollX = 0;
    m_viewport.scrollY = static_cast<float>(m_scrollbar.getPos());
    drawViewport(context, m_innerRect.left + kViewportLeft, m_innerRect.top + kViewportTop);

    updateScrollbarVisibility();
    // Even FollowMode::Always scrolls just after an append, so a reader can scroll back until more
    // text arrives.
    if (follow && m_layoutDirty) {
        // Shows from the next frame.
        m_scrollbar.scrollToEnd();
    }
    m_layoutDirty = false;
    for (TControl* control : m_innerControls) {
        if (control && control->isVisible()) {
            control->draw(context);
        }
    }
}

void CTextView::drawViewport(DrawContext& context, float x, float y)
{
    if (!m_viewport.content || m_viewport.width <= 0 || m_viewport.height <= 0) {
        return;
    }
    if (m_viewport.clip) {
        // A named local, so that the scissor lasts until the content is drawn.
        const ScissorScope scissor(context, x, y, m_viewport.width, m_viewport.height);
        m_viewport.content->draw(context, x - m_viewport.scrollX, y - m_viewport.scrollY);
    } else {
        m_viewport.content->draw(context, x - m_viewport.scrollX, y - m_viewport.scrollY);
    }
}

bool CTextView::onTextEntered(const sf::Event::TextEvent&)
{
    return isVisible() && isEnabled() && m_active;
}

void CTextView::onMouseUpdate(const MouseState& mouse)
{
    trackHover(mouse);
    for (TControl* control : m_innerControls) {
        if (control && control->isEnabled()) {
            control->onMouseUpdate(mouse);
        }
    }
}

}  // namespace vek::gui
