/*
 * Keeps the window [m_pos, m_end] and the thumb's whole-number position along the bar in step.
 * Range and window setters and arrow steps change the window and end in sync(), which derives the
 * thumb position; a drag goes the other way, through dragThumb() and positionFromThumb(). Both
 * directions need the track figures from arrange(), so showing, mouse updates and draws call it
 * before using them. The thumb's image itself moves in placeThumb(), during draw().
 */
#include "vek/gui/cscrollbarimage.hpp"

#include "vek/gui/drawcontext.hpp"
#include "vek/gui/mousestate.hpp"

#include <SFML/Graphics/Texture.hpp>

#include <algorithm>

namespace vek::gui {

namespace {

const int s_cscrollbarimageTypeId = vek::core::nextTypeId();

// The pointer may stray this far across the bar while dragging before the thumb snaps back.
constexpr int kSnapBackDistance = 100;
// Arrow auto-repeat, in ticks of 10 ms: the second step after 250 ms, then one every 50 ms.
constexpr std::int64_t kRepeatTickMs = 10;
constexpr std::int64_t kFirstRepeatTicks = 25;
constexpr std::int64_t kNextRepeatTicks = 5;

sf::Vector2i textureSize(const sf::Sprite& sprite)
{
    return sprite.getTexture() ? sf::Vector2i(sprite.getTexture()->getSize()) : sf::Vector2i(0, 0);
}

sf::Vector2f toFloat(int x, int y)
{
    return sf::Vector2f(static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

CScrollbarImage::CScrollbarImage(vek::cmn::Clock clock)
    : m_clock(clock ? std::move(clock) : vek::cmn::Clock(vek::cmn::monotonicMicros))
{
    m_repeatStart = m_clock();
}

int CScrollbarImage::classTypeId()
{
    return s_cscrollbarimageTypeId;
}

int CScrollbarImage::getTypeId() const
{
    return s_cscrollbarimageTypeId;
}

// Without arrangeNow the parts move at the next onShow(), mouse update or draw. Pass it when
// barRect() is read straight afterwards, because arrange() is what replaces the cross size.
void CScrollbarImage::setRect(float x, float y, float width, float height, bool arrangeNow)
{
    m_rect = sf::FloatRect(x, y, width, height);
    m_layoutDirty = true;
    if (arrangeNow) {
        arrange();
    }
}

void CScrollbarImage::arrange()
{
    if (!m_layoutDirty) {
        return;
    }
    m_vertical = m_rect.height > m_rect.width;

    {
        const CButtonImage& l = m_leftButton;
        const CButtonImage& r = m_rightButton;
        const CButtonImage& t = m_hThumb;
        const sf::Vector2i track = textureSize(m_hTrackSprite);
        m_hTrack =
            sf::IntRect(static_cast<int>(m_rect.left + static_cast<float>(l.contentSize().x)),
                        static_cast<int>(m_rect.top + static_cast<float>((l.contentSize().y - track.y) / 2)),
                        static_cast<int>(m_rect.width - static_cast<float>(l.contentSize().x) -
                                         static_cast<float>(r.contentSize().x)),
                        track.y);
        // A button's position is that of its image, so the content offset is taken off to put the
        // content box, not the image's edge, at the corner.
        m_leftButton.setPosition(sf::Vector2f(m_rect.left, m_rect.top) -
                                 toFloat(l.contentOffset().x, l.contentOffset().y));
        m_rightButton.setPosition(sf::Vector2f(
            m_rect.left + m_rect.width - static_cast<float>(r.contentOffset().x + r.contentSize().x),
            m_rect.top - static_cast<float>(r.contentOffset().y)));
        // The offset comes off here too: at m_hThumbMin the thumb's content box touches the
        // track's start, and m_hThumbTravel further on it touches the end.
        m_hThumbMin = m_hTrack.left - t.contentOffset().x;
        m_hThumbTravel = m_hTrack.width - t.contentSize().x;
        if (!m_vertical) {
            m_rect.height = static_cast<float>(l.contentSize().y);
        }
    }
    {
        const CButtonImage& u = m_upButton;
        const CButtonImage& d = m_downButton;
        const CButtonImage& t = m_vThumb;
        const sf::Vector2i track = textureSize(m_vTrackSprite);
        m_vTrack =
            sf::IntRect(static_cast<int>(m_rect.left + static_cast<float>((u.contentSize().x - track.x) / 2)),
                        static_cast<int>(m_rect.top + static_cast<float>(u.contentSize().y)), track.x,
                        static_cast<int>(m_rect.height - static_cast<float>(u.contentSize().y) -
                                         static_cast<float>(d.contentSize().y)));
        m_upButton.setPosition(sf::Vector2f(m_rect.left, m_rect.top) -
                               toFloat(u.contentOffset().x, u.contentOffset().y));
        m_downButton.setPosition(sf::Vector2f(
            m_rect.left - static_cast<float>(d.contentOffset().x),
            m_rect.top + m_rect.height - static_cast<float>(d.contentOffset().y + d.contentSize().y)));
        m_vThumbMin = m_vTrack.top - t.contentOffset().y;
        m_vThumbTravel = m_vTrack.height - t.contentSize().y;
        if (m_vertical) {
            m_rect.width = static_cast<float>(u.contentSize().x);
        }
    }
    m_layoutDirty = false;
}

void CScrollbarImage::setRange(double min, double max)
{
    m_min = min;
    m_max = max;
    sync();
}

void CScrollbarImage::setWindow(double pos, double end)
{
    // The page is taken from the arguments before clamping, so it keeps the requested length even
    // when sync() shifts the window.
    m_pos = pos;
    m_end = end;
    m_page = end - pos;
    sync();
}

void CScrollbarImage::scrollBy(double delta)
{
    m_pos += delta;
    m_end = m_pos + m_page;
    sync();
}

void CScrollbarImage::scrollToEnd()
{
    m_end = m_max;
    m_pos = m_max - m_page;
    sync();
}

// The upper limit goes first so that the lower one wins: with range 0 to 100, a window of 0 to 150
// becomes -50 to 100, then 0 to 150 again.
void CScrollbarImage::clampWindow()
{
    // A window longer than the range ends up starting at min and reaching past max.
    if (m_end > m_max) {
        m_end = m_max;
        m_pos = m_max - m_page;
    }
    if (m_min > m_pos) {
        m_pos = m_min;
        m_end = m_min + m_page;
    }
}

void CScrollbarImage::sync()
{
    clampWindow();
    const double range = m_max - m_min;
    if (range <= 0) {
        return;
    }
    // Divides by the distance pos can move, not by the whole range: for range 0 to 100, page 20
    // and pos 40, t is 40 / 80 = 0.5, and with travel 60 and minimum 16 the thumb goes to 46. The
    // test also avoids dividing by zero when page equals range.
    const double t = range > m_page ? (m_pos - m_min) / (range - m_page) : 0;
    thumbPosRef() = static_cast<int>(thumbTravel() * t + thumbMin());
}

// The inverse of sync(), for updates where the thumb is or was just armed. Running it at other
// times would round the window to whole thumb steps: in the example in sync(), pos 41 also puts
// the thumb at 46, which reads back as 40.
void CScrollbarImage::positionFromThumb()
{
    // A thumb with nowhere to travel says nothing about the window.
    if (thumbTravel() == 0) {
        return;
    }
    const float t = static_cast<float>(thumbPos() - thumbMin()) / static_cast<float>(thumbTravel());
    const double range = m_max - m_min;
    if (range <= 0) {
        return;
    }
    m_pos = (range - m_page) * t + m_min;
    m_end = m_pos + m_page;
    clampWindow();
}

void CScrollbarImage::onShow()
{
    m_active = false;
    m_dragging = false;
    m_layoutDirty = true;
    for (CButtonImage* part :
         {&m_leftButton, &m_rightButton, &m_hThumb, &m_upButton, &m_downButton, &m_vThumb}) {
        if (part->isEnabled()) {
            part->onShow();
        }
    }
    arrange();
    sync();
}

void CScrollbarImage::onMouseUpdate(const MouseState& mouse)
{
    arrange();
    trackHover(mouse);
    CButtonImage& back = m_vertical ? m_upButton : m_leftButton;
    CButtonImage& forward = m_vertical ? m_downButton : m_rightButton;
    CButtonImage& thumb = m_vertical ? m_vThumb : m_hThumb;
    // Remembered so that the update in which the thumb is released still turns its last position
    // into a window.
    const bool wasArmed = thumb.isArmed();
    for (CButtonImage* part : {&back, &forward, &thumb}) {
        if (part->isEnabled()) {
            part->onMouseUpdate(mouse);
        }
    }
    // Runs after the buttons have seen the mouse, since step() reads their hovered and armed
    // states, and before the thumb position is saved, so that an arrow step is included.
    autoRepeat(mouse, back, forward);
    // An unarmed thumb's position is saved at each update, so a drag can snap back to where the
    // thumb stood before it.
    if (!thumb.isArmed()) {
        (m_vertical ? m_dragStartV : m_dragStartH) = thumbPos();
        m_dragging = false;
    } else {
        dragThumb(mouse, thumb);
    }
    if (wasArmed || thumb.isArmed()) {
        positionFromThumb();
    }
}

void CScrollbarImage::dragThumb(const MouseState& mouse, CButtonImage& thumb)
{
    const sf::Vector2f pointer = mouse.guiPosition();
    const sf::Vector2f boxStart =
        thumb.getPosition() + toFloat(thumb.contentOffset().x, thumb.contentOffset().y);
    const sf::Vector2i boxSize = thumb.contentSize();
    // Distance across the bar from the thumb's content box, 0 within its span.
    const float across = m_vertical ? pointer.x : pointer.y;
    const float low = m_vertical ? boxStart.x : boxStart.y;
    const float high = low + static_cast<float>(m_vertical ? boxSize.x : boxSize.y);
    const float distance = across < low ? low - across : (across > high ? across - high : 0.f);

    if (static_cast<int>(distance) < kSnapBackDistance) {
        m_dragging = true;
        const float along = m_vertical ? pointer.y : pointer.x;
        const int size = m_vertical ? boxSize.y : boxSize.x;
        const int offset = m_vertical ? thumb.contentOffset().y : thumb.contentOffset().x;
        // Centres the content box on the pointer: at 100 with size 20 and offset 3 the position is
        // 87 and the box spans 90 to 110. The result may lie off the track; placeThumb() limits it
        // before drawing.
        thumbPosRef() = static_cast<int>(along) - size / 2 - offset;
    } else {
        m_dragging = false;
        thumbPosRef() = m_vertical ? m_dragStartV : m_dragStartH;
    }
}

void CScrollbarImage::autoRepeat(const MouseState& mouse, CButtonImage& back, CButtonImage& forward)
{
    const std::int64_t now = m_clock();
    if (mouse.pressed(sf::Mouse::Left)) {
        m_repeatStart = now;
        m_lastRepeatMs = 0;
        m_repeatCount = 0;
        step(0, back, forward);
        return;
    }
    const std::int64_t elapsedMs = (now - m_repeatStart) / 1000;
    // Whole ticks are compared, not milliseconds: a first repeat that comes late, at 257 ms,
    // counts as tick 25, so the next is due at tick 30, which is 300 ms and not 307.
    const std::int64_t ticks = elapsedMs / kRepeatTickMs -
                               static_cast<std::int64_t>(m_lastRepeatMs / static_cast<float>(kRepeatTickMs));
    if ((m_repeatCount == 1 && ticks >= kFirstRepeatTicks) ||
        (m_repeatCount > 1 && ticks >= kNextRepeatTicks)) {
        step(elapsedMs, back, forward);
    }
}

void CScrollbarImage::step(std::int64_t elapsedMs, CButtonImage& back, CButtonImage& forward)
{
    m_lastRepeatMs = static_cast<float>(elapsedMs);
    ++m_repeatCount;
    if (back.isHovered() && back.isArmed()) {
        scrollBy(-(m_end - m_pos) / 10);
    }
    if (forward.isHovered() && forward.isArmed()) {
        scrollBy((m_end - m_pos) / 10);
    }
}

void CScrollbarImage::placeThumb()
{
    int& position = thumbPosRef();
    // The limited value is written back through the reference, so a drag past the end leaves no
    // excess. If the track is shorter than the thumb, the travel is negative and the outer max
    // holds the thumb at thumbMin().
    position = std::max(thumbMin(), std::min(position, thumbMin() + thumbTravel()));
    if (m_vertical) {
        const int x =
            (m_upButton.contentSize().x - m_vThumb.contentSize().x) / 2 - m_vThumb.contentOffset().x;
        m_vThumb.setPosition(sf::Vector2f(m_rect.left + static_cast<float>(x), static_cast<float>(position)));
    } else {
        const int y =
            (m_leftButton.contentSize().y - m_hThumb.contentSize().y) / 2 - m_hThumb.contentOffset().y;
        m_hThumb.setPosition(sf::Vector2f(static_cast<float>(position), m_rect.top + static_cast<float>(y)));
    }
}

void CScrollbarImage::draw(DrawContext& context)
{
    arrange();
    const sf::Sprite& trackSprite = m_vertical ? m_vTrackSprite : m_hTrackSprite;
    if (const sf::Texture* image = trackSprite.getTexture()) {
        // A repeating copy tiles the image along the track.
        sf::Texture tiled(*image);
        tiled.setRepeated(true);
        const sf::IntRect& track = m_vertical ? m_vTrack : m_hTrack;
        // The sprite keeps a pointer to the texture, so tiled has to live until the draw call
        // returns.
        sf::Sprite sprite(tiled, sf::IntRect(0, 0, track.width, track.height));
        sprite.setPosition(toFloat(track.left, track.top));
        context.draw(sprite);
    }

    CButtonImage& thumb = m_vertical ? m_vThumb : m_hThumb;
    thumb.setLatched(m_dragging);
    placeThumb();
    for (CButtonImage* part :
         {m_vertical ? &m_upButton : &m_leftButton, m_vertical ? &m_downButton : &m_rightButton, &thumb}) {
        if (part->isVisible()) {
            part->draw(context);
        }
    }
}

}  // namespace vek::gui
