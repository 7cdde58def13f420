/*
 * Drives a scrollbar with scripted mouse frames and checks the window it reports, the thumb's
 * place and the pixels drawn. The fixture sizes the parts, then sets the rectangle, the range and
 * the window, and most expected numbers follow from that one bar: 280 high, showing 100 of 300.
 * Mouse frames carry a position and a button state, and the repeat timing comes from the same
 * driver's clock. Drawing also places the thumb, so the drag tests draw once before they press on
 * it.
 */
#include "support/logcapture.hpp"
#include "support/mousedriver.hpp"
#include "support/pixels.hpp"
#include "vek/gui/cscrollbarimage.hpp"
#include "vek/gui/drawcontext.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <cstdint>
#include <vector>

using vek::gui::CButtonImage;
using vek::gui::CScrollbarImage;
using zelmo::test::MouseDriver;

namespace {

sf::Texture solid(unsigned w, unsigned h, sf::Color color)
{
    sf::Image image;
    image.create(w, h, color);
    sf::Texture texture;
    texture.loadFromImage(image);
    return texture;
}

// The layout works from the content size: the horizontal test below sets only that and still gets
// arrows 20 wide.
void skin(CButtonImage& part, sf::Vector2i size)
{
    part.setSize(sf::Vector2f(size));
    part.contentSize() = size;
    part.setMask(1, 1, {255, 255, 255, 255});
}

// A vertical bar at (100, 0), 280 high: arrows 16 x 20, a thumb 16 x 40, so the thumb travels
// 200 units from 20. The bar's clock is the mouse's clock.
class ScrollbarTest : public testing::Test
{
protected:
    // The clock callback reads m_mouse, so the mouse must be declared before the bar: it is then
    // built first and destroyed last. The log capture stands before both, so it is in place when
    // the bar's parts are built.
    ScrollbarTest() : m_bar([this] { return m_mouse.micros(); })
    {
        skin(m_bar.upButton(), {16, 20});
        skin(m_bar.downButton(), {16, 20});
        skin(m_bar.vThumb(), {16, 40});
        // The parts have their sizes before this call because its last argument arranges the bar
        // at once. The width of 1 only makes the shape upright; the bar's real width of 16 comes
        // from the parts.
        m_bar.setRect(100, 0, 1, 280, true);
        m_bar.setRange(0, 300);
        m_bar.setWindow(0, 100);
    }

    void drawBar()
    {
        // The texture is made on the first draw, so tests that only feed mouse frames do without
        // one.
        if (m_target.getSize().x == 0) {
            ASSERT_TRUE(m_target.create(200, 300));
        }
        m_target.clear(sf::Color::Black);
        vek::gui::DrawContext context(m_target);
        m_bar.draw(context);
    }

    zelmo::test::LogCapture m_log;  // the parts' audio engine logs here
    MouseDriver m_mouse;
    CScrollbarImage m_bar;
    sf::RenderTexture m_target;
};

}  // namespace

TEST_F(ScrollbarTest, ThumbFollowsTheWindow)
{
    ASSERT_TRUE(m_bar.isVertical());
    EXPECT_EQ(m_bar.barRect(), sf::FloatRect(100, 0, 16, 280));
    EXPECT_EQ(m_bar.thumbMin(), 20);
    EXPECT_EQ(m_bar.thumbTravel(), 200);
    // With no track image the track has no width and sits on the bar's centre line, 100 + 16 / 2 =
    // 108. Its height is 280 less two arrows of 20.
    EXPECT_EQ(m_bar.vTrack(), sf::IntRect(108, 20, 0, 240));
    EXPECT_EQ(m_bar.upButton().getPosition(), sf::Vector2f(100, 0));
    EXPECT_EQ(m_bar.downButton().getPosition(), sf::Vector2f(100, 260));

    // The thumb stands at 20 + 200 * pos / (300 - 100), so position 100 gives 120. A window beyond
    // either end slides back with its length kept: 250 to 350 becomes 200 to 300. One longer than
    // the range is left as it is, with the thumb at the start.
    const struct
    {
        const char* name;
        double pos, end;
        double wantPos, wantEnd;
        int thumb;
    } cases[] = {
        {"at the start", 0, 100, 0, 100, 20},          {"in the middle", 100, 200, 100, 200, 120},
        {"past the end", 250, 350, 200, 300, 220},     {"before the start", -50, 50, 0, 100, 20},
        {"longer than the range", 0, 400, 0, 400, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_bar.setWindow(c.pos, c.end);
        EXPECT_EQ(m_bar.getPos(), c.wantPos);
        EXPECT_EQ(m_bar.getEnd(), c.wantEnd);
        EXPECT_EQ(m_bar.thumbPos(), c.thumb);
    }

    m_bar.setWindow(0, 100);
    m_bar.scrollToEnd();
    EXPECT_EQ(m_bar.getPos(), 200);
    EXPECT_EQ(m_bar.getEnd(), 300);
    EXPECT_EQ(m_bar.thumbPos(), 220);
    EXPECT_EQ(m_bar.getMaxPos(), 200);
}

TEST_F(ScrollbarTest, OrientationAndHorizontalArrangement)
{
    // A bar is vertical only when it is strictly higher than wide, so the 50 x 50 square counts as
    // horizontal.
    const struct
    {
        float w, h;
        bool vertical;
    } shapes[] = {{50, 50, false}, {49, 50, true}, {50, 49, false}, {1, 280, true}, {300, 1, false}};
    for (const auto& s : shapes) {
        CScrollbarImage bar;
        bar.setRect(0, 0, s.w, s.h, true);
        EXPECT_EQ(bar.isVertical(), s.vertical) << s.w << " x " << s.h;
    }

    const sf::Texture track = solid(8, 6, sf::Color::Red);
    CScrollbarImage bar;
    for (CButtonImage* arrow : {&bar.leftButton(), &bar.rightButton()}) {
        arrow->contentSize() = {20, 16};
        arrow->contentOffset() = {2, 3};
    }
    bar.hThumb().contentSize() = {40, 16};
    bar.hThumb().contentOffset() = {1, 0};
    bar.hTrackSprite().setTexture(track);
    // The last argument is false here, so the new rectangle is stored and the parts stay where
    // they were until arrange().
    bar.setRect(10, 100, 300, 1, false);
    // Nothing moves until the bar is arranged.
    EXPECT_EQ(bar.leftButton().getPosition(), sf::Vector2f(0, 0));
    bar.arrange();
    // The track starts after the left arrow, 10 + 20 = 30, and is 300 - 2 * 20 = 260 long. The
    // image, 6 high, is centred in the 16 high bar: 100 + (16 - 6) / 2 = 105.
    EXPECT_EQ(bar.hTrack(), sf::IntRect(30, 105, 260, 6));
    // A part's content offset is subtracted from its place, so that the content, not the part's
    // corner, lines up. The left arrow goes to 10 - 2 and 100 - 3, the right one to 310 - 20 - 2 =
    // 288.
    EXPECT_EQ(bar.leftButton().getPosition(), sf::Vector2f(8, 97));
    EXPECT_EQ(bar.rightButton().getPosition(), sf::Vector2f(288, 97));
    // The thumb's offset of 1 moves its minimum from 30 to 29. Its travel is the track less the
    // thumb, 260 - 40 = 220.
    EXPECT_EQ(bar.thumbMin(), 29);
    EXPECT_EQ(bar.thumbTravel(), 220);
    EXPECT_EQ(bar.barRect(), sf::FloatRect(10, 100, 300, 16));
}

TEST_F(ScrollbarTest, HeldArrowRepeatsAfter250MsThenEvery50Ms)
{
    // These are the centres of the two arrows, which cover y 260 to 280 and y 0 to 20.
    const sf::Vector2i down(108, 270), up(108, 10);
    const struct
    {
        std::int64_t ms;
        sf::Vector2i at;
        bool held;
        double pos;
    } frames[] = {
        {900, down, false, 0},                            // hovering only
        {1000, down, true, 10},                           // the press steps at once
        {1249, down, true, 10},  {1253, down, true, 20},  // 25 ticks of 10 ms after the press
        {1299, down, true, 20},                           // 253 -> 299 is only 4 whole ticks
        {1300, down, true, 30},                           // 5 ticks: 47 ms after the previous step
        {1349, down, true, 30},  {1350, down, true, 40},
        {1500, down, true, 50},                         // one step per update, however late
        {1510, down, false, 50},                        // released
        {1600, down, false, 50}, {2000, up, true, 40},  // the other arrow steps back
        {2300, up, true, 30},
    };
    for (const auto& f : frames) {
        m_bar.onMouseUpdate(m_mouse.frameAt(f.ms, f.at, f.held));
        EXPECT_EQ(m_bar.getPos(), f.pos) << "at " << f.ms << " ms";
        // A step moves both ends, so the window stays 100 long.
        EXPECT_EQ(m_bar.getEnd(), f.pos + 100) << "at " << f.ms << " ms";
    }
}

TEST_F(ScrollbarTest, DraggedThumbSnapsBackWhenThePointerStraysAcross)
{
    const sf::Texture idle = solid(16, 40, sf::Color::Red);
    const sf::Texture pressed = solid(16, 40, sf::Color::Blue);
    m_bar.vThumb().normalSprite().setTexture(idle);
    m_bar.vThumb().pressedSprite().setTexture(pressed);
    drawBar();  // places the thumb at (100, 20)

    // One unit of thumb travel is one unit of window here, 200 to 200, so dragging from y 40 to 90
    // gives position 50. The sideways distance counts from the bar's right edge at 116: x 215 is
    // 99 away and still drags, x 216 is 100 away and restores the position held at the press.
    // Coming back within reach resumes the same drag, measured from the original press: 130 - 40 =
    // 90. The release frame itself still reports dragging; the next one does not.
    const struct
    {
        const char* name;
        sf::Vector2i at;
        bool held;
        bool dragging;
        double pos;
    } frames[] = {
        {"over the thumb's middle", {108, 40}, false, false, 0},
        {"press", {108, 40}, true, true, 0},
        {"drag down 50", {108, 90}, true, true, 50},
        {"99 units to the side", {215, 90}, true, true, 50},
        {"100 units to the side", {216, 90}, true, false, 0},
        {"120 units to the side", {236, 90}, true, false, 0},
        {"back within 100", {200, 130}, true, true, 90},
        {"release", {200, 130}, false, true, 90},
        {"after the release", {200, 130}, false, false, 90},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        m_bar.onMouseUpdate(m_mouse.frame(f.at, f.held));
        EXPECT_EQ(m_bar.isDragging(), f.dragging);
        // The thumb's share of its travel is taken in single precision.
        EXPECT_NEAR(m_bar.getPos(), f.pos, 1e-4);
        EXPECT_NEAR(m_bar.getEnd(), f.pos + 100, 1e-4);
    }

    // While dragging the thumb shows its pressed face where the pointer put it. The drag starts
    // from where the last one left the thumb (110).
    drawBar();
    m_bar.onMouseUpdate(m_mouse.frame({108, 130}, true));
    // The thumb covers 110 to 150 at the press. Moving up by 40 takes it to 70 to 110, so row 75
    // is covered and row 130 is bare.
    m_bar.onMouseUpdate(m_mouse.frame({108, 90}, true));
    drawBar();
    sf::Image image = zelmo::test::snapshot(m_target);
    EXPECT_EQ(image.getPixel(108, 75), sf::Color::Blue);
    EXPECT_EQ(image.getPixel(108, 130), sf::Color::Black);
    // x 300 is 184 from the bar, so the thumb returns to 110 and shows its normal face although
    // the button is still held.
    m_bar.onMouseUpdate(m_mouse.frame({300, 90}, true));
    drawBar();
    image = zelmo::test::snapshot(m_target);
    EXPECT_EQ(image.getPixel(108, 130), sf::Color::Red);
    EXPECT_EQ(image.getPixel(108, 75), sf::Color::Black);
}

TEST_F(ScrollbarTest, DrawClampsTheThumbToItsTrack)
{
    drawBar();
    m_bar.onMouseUpdate(m_mouse.frame({108, 40}, true));
    m_bar.onMouseUpdate(m_mouse.frame({108, 5}, true));
    // Between draws the thumb follows the pointer unclamped, 20 + (5 - 40) = -15, while the window
    // already stops at 0. The next draw brings the thumb back to its minimum.
    EXPECT_EQ(m_bar.thumbPos(), -15);
    EXPECT_EQ(m_bar.getPos(), 0);
    drawBar();
    EXPECT_EQ(m_bar.thumbPos(), 20);
    EXPECT_EQ(m_bar.vThumb().getPosition(), sf::Vector2f(100, 20));
    m_bar.onMouseUpdate(m_mouse.frame({108, 299}, true));
    EXPECT_EQ(m_bar.getPos(), 200);
    drawBar();
    EXPECT_EQ(m_bar.thumbPos(), 220);
}

TEST_F(ScrollbarTest, TrackImageTilesAlongTheTrack)
{
    sf::Image stripes;
    stripes.create(4, 2, sf::Color::Red);
    for (unsigned x = 0; x < 4; ++x) {
        stripes.setPixel(x, 1, sf::Color::Green);
    }
    sf::Texture track;
    track.loadFromImage(stripes);
    m_bar.vTrackSprite().setTexture(track);
    // The rectangle is set again so that the track is laid out with the new image's width: 100 +
    // (16 - 4) / 2 = 106.
    m_bar.setRect(100, 0, 1, 280, true);
    EXPECT_EQ(m_bar.vTrack(), sf::IntRect(106, 20, 4, 240));
    drawBar();
    const sf::Image image = zelmo::test::snapshot(m_target);
    // The two-row image repeats from y 20, so even rows are red and odd rows green; 258 and 259
    // are the last pair before the lower arrow.
    for (unsigned y : {20u, 100u, 258u}) {
        EXPECT_EQ(image.getPixel(106, y), sf::Color::Red) << y;
        EXPECT_EQ(image.getPixel(109, y + 1), sf::Color::Green) << y;
    }
    // These four pixels lie just outside the track, one on each side. The arrows have no textures,
    // so the background shows there.
    EXPECT_EQ(image.getPixel(106, 19), sf::Color::Black);
    EXPECT_EQ(image.getPixel(106, 260), sf::Color::Black);
    EXPECT_EQ(image.getPixel(110, 100), sf::Color::Black);
    EXPECT_EQ(image.getPixel(105, 100), sf::Color::Black);
}

TEST_F(ScrollbarTest, OnShowDropsTheDragAndArrangesAgain)
{
    drawBar();
    m_bar.onMouseUpdate(m_mouse.frame({108, 40}, true));
    ASSERT_TRUE(m_bar.isDragging());
    // The last frame still had the button down, so it is onShow() that ends the drag, not a
    // release.
    m_bar.onShow();
    EXPECT_FALSE(m_bar.isDragging());
    EXPECT_FALSE(m_bar.vThumb().isArmed());
    EXPECT_EQ(m_bar.thumbPos(), 20);
}

TEST_F(ScrollbarTest, ThumbWithNowhereToTravelLeavesTheWindowAlone)
{
    // A thumb as long as the track, 240, leaves no travel, so a share of the travel would mean
    // dividing by zero. The drag is still accepted, but moving 100 units must leave the window at
    // 100 to 200.
    skin(m_bar.vThumb(), {16, 240});
    m_bar.setRect(100, 0, 1, 280, true);
    ASSERT_EQ(m_bar.thumbTravel(), 0);
    m_bar.setWindow(100, 200);
    drawBar();
    m_bar.onMouseUpdate(m_mouse.frame({108, 100}, true));
    m_bar.onMouseUpdate(m_mouse.frame({108, 200}, true));
    ASSERT_TRUE(m_bar.isDragging());
    EXPECT_EQ(m_bar.getPos(), 100);
    EXPECT_EQ(m_bar.getEnd(), 200);
}
