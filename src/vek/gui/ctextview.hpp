#pragma once

#include "vek/gui/ceditorcontent.hpp"
#include "vek/gui/cscrollbarimage.hpp"
#include "vek/gui/styleproperty.hpp"
#include "vek/gui/tcontrol.hpp"

#include <SFML/Graphics/Rect.hpp>

#include <string>
#include <vector>

namespace vek::gui {

// What the text view shows of its content and where it is scrolled to.
struct ContentViewport
{
    TEditorItem* content = nullptr;  // not owned
    float width = 0;
    float height = 0;
    float scrollX = 0;
    float scrollY = 0;
    bool clip = false;
};

// A box of rich text with a vertical scrollbar. Each appended piece keeps the character size
// and colour set on the view at that moment. The content is laid out again at the first draw
// after the text, the size or the scale changed, so such changes reflow it at once; a draw that
// changes nothing only draws the glyphs laid out before.
class CTextView : public TControl
{
public:
    enum class ScrollbarMode
    {
        Never = 0,
        WhenNeeded = 1,
        Always = 2
    };
    enum class FollowMode
    {
        Never = 0,
        WhenAtEnd = 1,
        Always = 2
    };

    explicit CTextView(vek::cmn::Clock clock = vek::cmn::Clock());

    int getTypeId() const override;
    bool contains(const sf::Vector2f& point) const override;
    void setPosition(const sf::Vector2f& position) override;
    void setSize(const sf::Vector2f& size) override;
    void onShow() override;
    void draw(DrawContext& context) override;
    // An active view swallows typed text without using it.
    bool onTextEntered(const sf::Event::TextEvent& text) override;
    void onMouseUpdate(const MouseState& mouse) override;
    virtual void drawBackground(DrawContext& context);

    static int classTypeId();

    // Splits the text into words, single whitespace characters and line breaks, styled with
    // the view's current size and colour; shown from the next draw.
    void appendText(const std::wstring& text);
    void clear() { m_content.clear(); }

    // Apply to text appended afterwards.
    StyleProperty<unsigned>& characterSize() { return m_characterSize; }
    StyleProperty<sf::Color>& color() { return m_color; }

    void setPadLeft(float pad) { m_content.setPadLeft(pad); }
    void setPadTop(float pad) { m_content.setPadTop(pad); }
    void setPadRight(float pad) { m_content.setPadRight(pad); }
    void setPadBottom(float pad) { m_content.setPadBottom(pad); }

    const CEditorContent& content() const { return m_content; }
    // A derived view that sizes itself to its text lays the content out through
    // viewport().content before drawing.
    const ContentViewport& viewport() const { return m_viewport; }
    CScrollbarImage& scrollbar() { return m_scrollbar; }
    const sf::FloatRect& outerRect() const { return m_outerRect; }
    // The text box: the outer rectangle less the scrollbar column.
    const sf::FloatRect& innerRect() const { return m_innerRect; }

    ScrollbarMode m_scrollbarMode = ScrollbarMode::WhenNeeded;
    FollowMode m_followMode = FollowMode::WhenAtEnd;

private:
    void updateGeometry();
    void updateScrollbarVisibility();
    float contentHeight() const;
    void drawViewport(DrawContext& context, float x, float y);

    bool m_layoutDirty = false;
    sf::FloatRect m_outerRect;
    sf::FloatRect m_innerRect;
    StyleProperty<unsigned> m_characterSize;
    StyleProperty<sf::Color> m_color;
    CScrollbarImage m_scrollbar;
    std::vector<TControl*> m_innerControls;
    CEditorContent m_content;
    ContentViewport m_viewport;
};

}  // namespace vek::gui
