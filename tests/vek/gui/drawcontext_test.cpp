/*
 * Checks where a DrawContext puts text, shapes, vertices and clip rectangles on an SFML target,
 * either by drawing and reading the pixels back or by asking its mapping and measuring functions.
 * Most tests share an off-screen target filled with one known colour, so whatever has another
 * colour was drawn by the test. Expected text pictures come from plain SFML drawing of a text
 * whose position and size were worked out by hand. A scale needs two steps, writing the pending
 * value and applying it. The clip tests open real windows and read the scissor state from OpenGL.
 */
#include "support/pixels.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/scissorscope.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/OpenGL.hpp>

#include <cmath>

using vek::gui::DrawContext;
using vek::gui::ScissorScope;
using zelmo::test::inkBounds;
using zelmo::test::samePixels;
using zelmo::test::snapshot;
using zelmo::test::testFont;

namespace {

// inkBounds counts this colour as empty, so test drawings must use other colours, and a clear
// between two drawings must use this one again.
const sf::Color kContextBackground(10, 20, 30);

// GoogleTest builds a new fixture for each test, so views and drawings do not carry over from one
// test to the next.
class DrawContextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test draws on a target
        // that was not created.
        ASSERT_TRUE(m_target.create(320, 200));
        m_target.clear(kContextBackground);
    }

    // Does both steps at once, so the new scale is in force when this returns; writing the pending
    // value alone changes nothing yet.
    void setScale(DrawContext& context, sf::Vector3f scale)
    {
        context.pendingScale() = scale;
        context.applyPendingScale();
    }

    // What the text looks like drawn straight onto a fresh target.
    sf::Image directly(const sf::Text& text)
    {
        sf::RenderTexture other;
        // The same size as the shared target, so the two pictures can be compared pixel by pixel.
        other.create(m_target.getSize().x, m_target.getSize().y);
        other.clear(kContextBackground);
        other.draw(text);
        return snapshot(other);
    }

    static sf::Text makeText(float x, float y, unsigned size = 14)
    {
        sf::Text text(L"Zelmo 42", testFont(), size);
        text.setFillColor(sf::Color::White);
        text.setPosition(x, y);
        return text;
    }

    sf::RenderTexture m_target;
};

}  // namespace

// The negative cases tell the rounding rules apart: floor(x + 0.5) would turn -2.5 into -2, and
// cutting off the fraction would turn -2.7 into -2, where -3 is expected both times.
TEST(RoundToInt, HalvesGoAwayFromZero)
{
    const struct
    {
        float in;
        int out;
    } cases[] = {{10.4f, 10}, {20.5f, 21}, {-2.7f, -3}, {-2.5f, -3}, {-2.4f, -2}, {0.0f, 0}, {-0.4f, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(vek::gui::roundToInt(c.in), c.out) << c.in;
    }
}

TEST_F(DrawContextTest, TextIsSnappedToWholePixels)
{
    DrawContext context(m_target);
    const struct
    {
        sf::Vector2f in;
        sf::Vector2f out;
    } cases[] = {{{10.4f, 20.5f}, {10, 21}}, {{-2.7f, 0}, {-3, 0}}, {{7.5f, -0.5f}, {8, -1}}};
    for (const auto& c : cases) {
        sf::Text text = makeText(c.in.x, c.in.y);
        // Changes the text it is given, unlike drawText. At scale 1 only the position moves, for
        // example (7.5, -0.5) to (8, -1), and the character size stays 14.
        context.snapText(text);
        EXPECT_EQ(text.getPosition(), c.out) << c.in.x << "," << c.in.y;
        EXPECT_EQ(text.getCharacterSize(), 14u);
    }
}

TEST_F(DrawContextTest, DrawTextDrawsTheSnappedCopyAndLeavesTheTextAlone)
{
    DrawContext context(m_target);
    const sf::Text text = makeText(10.4f, 20.5f);
    context.drawText(text);
    EXPECT_EQ(text.getPosition(), sf::Vector2f(10.4f, 20.5f));

    const sf::Image drawn = snapshot(m_target);
    // Two blank pictures would be equal as well, so the comparison below proves something only
    // once ink is known to be there.
    ASSERT_GT(inkBounds(drawn, kContextBackground).width, 0);
    EXPECT_TRUE(samePixels(drawn, directly(makeText(10, 21))));
    EXPECT_FALSE(samePixels(drawn, directly(makeText(10, 20)))) << "the comparison must tell rows apart";
}

// The context copies every text into one copy it keeps; what an earlier, longer or larger text
// left in that copy must not show in the next one, drawn or measured.
TEST_F(DrawContextTest, EachTextIsDrawnAndMeasuredAsIfItWereTheFirst)
{
    // Differs from the small text in string, size, colour, outline, style and position, so any of
    // these left behind would change the second drawing or its measure.
    sf::Text big(L"Wieża łańcuchowa, poziom 12", testFont(), 24);
    big.setFillColor(sf::Color::Yellow);
    big.setOutlineThickness(2);
    big.setStyle(sf::Text::Bold);
    big.setPosition(3.6f, 100.2f);
    const sf::Text small = makeText(10.4f, 20.5f, 11);

    // This context has handled no other text, so its measure is the reference for the reused one.
    DrawContext fresh(m_target);
    const sf::FloatRect expectedSize = fresh.measureText(small);

    DrawContext reused(m_target);
    reused.drawText(big);
    reused.measureText(big);
    // Wipes the big text off the target; only the small one may be in the final picture.
    m_target.clear(kContextBackground);
    EXPECT_EQ(reused.measureText(small), expectedSize);
    reused.drawText(small);
    EXPECT_TRUE(samePixels(snapshot(m_target), directly(makeText(10, 21, 11))));
}

TEST_F(DrawContextTest, VerticesAreDrawnAsTheVertexArrayWouldBe)
{
    DrawContext context(m_target);
    setScale(context, {2, 2, 1});
    sf::VertexArray quad(sf::Quads);
    quad.append(sf::Vertex({5, 5}, sf::Color::Green));
    quad.append(sf::Vertex({25, 5}, sf::Color::Green));
    quad.append(sf::Vertex({25, 15}, sf::Color::Green));
    quad.append(sf::Vertex({5, 15}, sf::Color::Green));
    context.draw(quad, sf::RenderStates(sf::BlendAlpha));
    const sf::Image asArray = snapshot(m_target);
    m_target.clear(kContextBackground);
    context.draw(&quad[0], quad.getVertexCount(), sf::Quads, sf::RenderStates(sf::BlendAlpha));
    // Scale 2 takes the corners (5, 5) and (25, 15) to (10, 10) and (50, 30), which is 40 x 20
    // pixels.
    EXPECT_EQ(inkBounds(asArray, kContextBackground), sf::IntRect(10, 10, 40, 20));
    EXPECT_TRUE(samePixels(snapshot(m_target), asArray));
}

TEST_F(DrawContextTest, ScaleTwoDoublesTextSizeAndPosition)
{
    DrawContext context(m_target);
    setScale(context, {2, 2, 1});
    sf::Text text = makeText(10.3f, 20.2f);
    context.snapText(text);
    EXPECT_EQ(text.getCharacterSize(), 28u);
    // The position is scaled first and rounded afterwards: 10.3 * 2 = 20.6 gives 21 and 20.2 * 2 =
    // 40.4 gives 40. Rounding first would give x = 20.
    EXPECT_EQ(text.getPosition(), sf::Vector2f(21, 40));

    context.drawText(makeText(10.3f, 20.2f));
    // Equal only if the glyphs are rendered at size 28; glyphs of size 14 stretched to double
    // would look different.
    EXPECT_TRUE(samePixels(snapshot(m_target), directly(makeText(21, 40, 28))));
}

TEST_F(DrawContextTest, ShapesAreScaledAsGeometry)
{
    DrawContext context(m_target);
    setScale(context, {2, 2, 1});
    sf::RectangleShape rect({20, 10});
    rect.setPosition(10, 10);
    rect.setFillColor(sf::Color::Red);
    context.draw(rect);
    EXPECT_EQ(inkBounds(snapshot(m_target), kContextBackground), sf::IntRect(20, 20, 40, 20));
}

TEST_F(DrawContextTest, StatesTransformIsReplacedByTheContexts)
{
    DrawContext context(m_target);
    sf::RectangleShape rect({10, 10});
    rect.setFillColor(sf::Color::Red);
    sf::RenderStates states;
    // If this were combined with the context's transform the square would start at (50, 50); it is
    // expected at the origin, so callers cannot move a drawing through the states.
    states.transform.translate(50, 50);
    context.draw(rect, states);
    EXPECT_EQ(inkBounds(snapshot(m_target), kContextBackground), sf::IntRect(0, 0, 10, 10));
}

TEST_F(DrawContextTest, PendingScaleTakesEffectWhenApplied)
{
    DrawContext context(m_target);
    context.pendingScale() = {3, 3, 1};
    EXPECT_EQ(context.getScale(), sf::Vector3f(1, 1, 1));
    EXPECT_EQ(context.mapCoordsToPixel({10, 10}), sf::Vector2i(10, 10));
    context.applyPendingScale();
    EXPECT_EQ(context.getScale(), sf::Vector3f(3, 3, 1));
    EXPECT_EQ(context.mapCoordsToPixel({10, 10}), sf::Vector2i(30, 30));
}

TEST_F(DrawContextTest, WholeCoordinatesMapToTheirOwnPixel)
{
    // A plain float mapping lands exact edges such as y = 30 on the pixel before.
    DrawContext context(m_target);
    for (const float scale : {1.0f, 3.0f}) {
        setScale(context, {scale, scale, 1});
        // The bound is the target's height because one number serves for both axes. At scale 3 the
        // last coordinate is 66, on pixel 198.
        for (int i = 0; i * scale < 200; ++i) {
            const sf::Vector2i pixel =
                context.mapCoordsToPixel({static_cast<float>(i), static_cast<float>(i)});
            const int expected = static_cast<int>(i * scale);
            // Stops at the first mismatch instead of reporting every following coordinate.
            ASSERT_EQ(pixel, sf::Vector2i(expected, expected)) << "scale " << scale << ", coordinate " << i;
        }
    }
}

TEST_F(DrawContextTest, MeasureTextGivesTheDrawnSizeInGuiUnits)
{
    DrawContext context(m_target);
    const sf::Text text = makeText(3, 4);
    const sf::FloatRect plain = context.measureText(text);
    EXPECT_FLOAT_EQ(plain.width, text.getLocalBounds().width);
    // The height is the font's line spacing and not the height of the glyphs, so it does not
    // depend on which letters the text has.
    EXPECT_FLOAT_EQ(plain.height, testFont().getLineSpacing(14));

    setScale(context, {2, 2, 1});
    const sf::FloatRect scaled = context.measureText(text);
    // Measured at the size really drawn and then divided by the scale. Doubling the size need not
    // double the advances exactly, so the width at size 14 would not be a reliable expectation.
    EXPECT_FLOAT_EQ(scaled.width, makeText(0, 0, 28).getLocalBounds().width / 2);
    EXPECT_FLOAT_EQ(scaled.height, testFont().getLineSpacing(28) / 2);

    // A text without a font has no line spacing to ask for and must measure as zero high.
    sf::Text fontless;
    EXPECT_FLOAT_EQ(context.measureText(fontless).height, 0);
}

TEST_F(DrawContextTest, PixelMappingRoundTrips)
{
    sf::View view(sf::FloatRect(0, 0, 160, 100));  // a stretched GUI area, as after a resize
    m_target.setView(view);
    DrawContext context(m_target);
    for (const sf::Vector3f scale :
         {sf::Vector3f(1, 1, 1), sf::Vector3f(2, 2, 1), sf::Vector3f(0.5f, 1.5f, 1)}) {
        setScale(context, scale);
        for (const sf::Vector2f p : {sf::Vector2f(0, 0), sf::Vector2f(13.3f, 7.9f), sf::Vector2f(60, 40)}) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << scale.x << "," << scale.y << " point " << p.x << "," << p.y);
            // Going through a whole pixel loses the fraction: at scale 1, x = 13.3 lies at 26.6
            // pixels, so the way back can only come near it.
            const sf::Vector2f back = context.mapPixelToCoords(context.mapCoordsToPixel(p));
            // One pixel is half a view unit here, further divided by the scale.
            EXPECT_NEAR(back.x, p.x, 1.0f / scale.x);
            EXPECT_NEAR(back.y, p.y, 1.0f / scale.y);
        }
    }
    setScale(context, {2, 2, 1});
    // Scale and view multiply: 2 for the scale and 2 for 160 units shown on 320 pixels, so 10
    // becomes 40 and the width 30 becomes 120.
    EXPECT_EQ(context.mapRectToPixels({10, 20, 30, 15}), sf::IntRect(40, 80, 120, 60));
}

TEST(ScissorScope, ClipsToTheGuiRectangleCountedFromTheBottom)
{
    sf::RenderWindow window(sf::VideoMode(1280, 768), "scissor");
    DrawContext context(window);
    window.clear(sf::Color::Black);
    {
        // Clipping lasts as long as this object, so the inner block sets where it ends.
        ScissorScope scope(context, 0, 0, 100, 50);
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(box[0], 0);
        // OpenGL counts the box from the bottom edge of the window, so a rectangle at the top with
        // height 50 starts at 768 - 50 = 718.
        EXPECT_EQ(box[1], 718);
        EXPECT_EQ(box[2], 100);
        EXPECT_EQ(box[3], 50);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

        // Covers the whole window, so only the clip can keep the green to 100 x 50 pixels.
        sf::RectangleShape everything({1280, 768});
        everything.setFillColor(sf::Color::Green);
        context.draw(everything);
    }
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    const sf::Image image = snapshot(window);
    EXPECT_EQ(inkBounds(image, sf::Color::Black), sf::IntRect(0, 0, 100, 50));
}

TEST(ScissorScope, FollowsTheContextScale)
{
    sf::RenderWindow window(sf::VideoMode(400, 300), "scissor");
    DrawContext context(window);
    context.pendingScale() = {2, 2, 1};
    context.applyPendingScale();
    ScissorScope scope(context, 10, 20, 30, 40);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 20);
    // Window height less the scaled top, 20 * 2 = 40, less the scaled height, 40 * 2 = 80.
    EXPECT_EQ(box[1], 300 - 40 - 80);
    EXPECT_EQ(box[2], 60);
    EXPECT_EQ(box[3], 80);
}

// What can be seen, in GUI units, under the context's scale and the target's view.
TEST_F(DrawContextTest, VisibleAreaIsWhatTheTargetShowsInGuiUnits)
{
    // The visible area is the view divided by the scale: a view of 640 x 400 at scale 2 shows 320
    // x 200 units.
    const struct
    {
        const char* name;
        sf::Vector3f scale;
        sf::FloatRect view;
        sf::FloatRect visible;
    } cases[] = {
        {"default view", {1, 1, 1}, {0, 0, 320, 200}, {0, 0, 320, 200}},
        {"scale 2", {2, 2, 1}, {0, 0, 320, 200}, {0, 0, 160, 100}},
        {"view moved on", {1, 1, 1}, {100, 40, 320, 200}, {100, 40, 320, 200}},
        {"view zoomed and scaled", {2, 2, 1}, {0, 0, 640, 400}, {0, 0, 320, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawContext context(m_target);
        setScale(context, c.scale);
        // Set after the context was made, so visibleArea must use the view the target has at the
        // time of the call.
        m_target.setView(sf::View(c.view));
        const sf::FloatRect seen = context.visibleArea();
        EXPECT_NEAR(seen.left, c.visible.left, 1e-3);
        EXPECT_NEAR(seen.top, c.visible.top, 1e-3);
        EXPECT_NEAR(seen.width, c.visible.width, 1e-3);
        EXPECT_NEAR(seen.height, c.visible.height, 1e-3);
    }
    m_target.setView(m_target.getDefaultView());
}
