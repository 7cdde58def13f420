#pragma once

#include "vek/common/clock.hpp"
#include "vek/gui/cbuttonimage.hpp"
#include "vek/gui/tcontrol.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <cstdint>

namespace vek::gui {

// An image-skinned scrollbar, horizontal or vertical as its rectangle is wider or taller. It
// models a range [min, max] and a visible window [pos, end] of length page; the thumb can be
// dragged (it snaps back when the pointer strays 100 units or more across the bar) and the
// arrows step by a tenth of the window, repeating while held.
class CScrollbarImage : public TControl
{
public:
    // clock: microseconds, monotonic; empty means the steady clock.
    explicit CScrollbarImage(vek::cmn::Clock clock = vek::cmn::Clock());

    int getTypeId() const override;
    void onShow() override;
    void onMouseUpdate(const MouseState& mouse) override;
    void draw(DrawContext& context) override;

    static int classTypeId();

    // The cross size is replaced by the arrows' size when the parts are arranged.
    void setRect(float x, float y, float width, float height, bool arrangeNow);
    const sf::FloatRect& barRect() const { return m_rect; }

    void setRange(double min, double max);
    void setWindow(double pos, double end);
    void scrollBy(double delta);
    void scrollToEnd();
    double getPos() const { return m_pos; }
    double getEnd() const { return m_end; }
    double getPage() const { return m_page; }
    double getMin() const { return m_min; }
    double getMax() const { return m_max; }
    double getMaxPos() const { return m_max - m_page; }

    // Clamps the window into the range and places the thumb for it.
    void sync();
    // Places the parts for the rectangle; does nothing unless the rectangle changed.
    void arrange();

    bool isVertical() const { return m_vertical; }
    bool isDragging() const { return m_dragging; }
    // Thumb figures of the current orientation, along the bar.
    int thumbPos() const { return m_vertical ? m_vThumbPos : m_hThumbPos; }
    int thumbMin() const { return m_vertical ? m_vThumbMin : m_hThumbMin; }
    int thumbTravel() const { return m_vertical ? m_vThumbTravel : m_hThumbTravel; }
    const sf::IntRect& hTrack() const { return m_hTrack; }
    const sf::IntRect& vTrack() const { return m_vTrack; }

    // The owner skins the parts: faces, masks, sizes and content boxes.
    CButtonImage& upButton() { return m_upButton; }
    CButtonImage& downButton() { return m_downButton; }
    CButtonImage& leftButton() { return m_leftButton; }
    CButtonImage& rightButton() { return m_rightButton; }
    CButtonImage& hThumb() { return m_hThumb; }
    CButtonImage& vThumb() { return m_vThumb; }
    // Their textures are the track images, tiled along the tracks.
    sf::Sprite& hTrackSprite() { return m_hTrackSprite; }
    sf::Sprite& vTrackSprite() { return m_vTrackSprite; }

private:
    int& thumbPosRef() { return m_vertical ? m_vThumbPos : m_hThumbPos; }
    void positionFromThumb();
    void autoRepeat(const MouseState& mouse, CButtonImage& back, CButtonImage& forward);
    void step(std::int64_t elapsedMs, CButtonImage& back, CButtonImage& forward);
    void dragThumb(const MouseState& mouse, CButtonImage& thumb);
    void placeThumb();

    vek::cmn::Clock m_clock;
    sf::FloatRect m_rect;
    bool m_vertical = false;
    bool m_layoutDirty = true;
    bool m_dragging = false;
    int m_dragStartH = 0;
    int m_dragStartV = 0;
    CButtonImage m_upButton;
    CButtonImage m_downButton;
    CButtonImage m_leftButton;
    CButtonImage m_rightButton;
    CButtonImage m_hThumb;
    CButtonImage m_vThumb;
    sf::Sprite m_hTrackSprite;
    sf::Sprite m_vTrackSprite;
    sf::IntRect m_hTrack;
    sf::IntRect m_vTrack;
    int m_hThumbMin = 0;
    int m_vThumbMin = 0;
    int m_hThumbTravel = 0;
    int m_vThumbTravel = 0;
    int m_hThumbPos = 0;
    int m_vThumbPos = 0;
    // Microseconds on m_clock at the latest press of the left button.
    std::int64_t m_repeatStart = 0;
    float m_lastRepeatMs = 0;
    int m_repeatCount = 0;
    double m_min = 0;
    double m_max = 100;
    double m_pos = 0;
    double m_end = 1;
    double m_page = 1;
};

}  // namespace vek::gui
