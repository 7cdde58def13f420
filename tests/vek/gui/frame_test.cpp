/*
 * Checks the bevel vertex by vertex, and the frame through a rendered picture and through its hit
 * test. The frame's edges are read along straight lines from the picture's border inwards, listing
 * the colours met on the way, which shows both their order and that nothing else lies between
 * them. The hit test then settles which borders of the rectangle belong to it.
 */
#include "support/colors.hpp"
#include "support/pixels.hpp"
#include "vek/gui/bevel.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/frame.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <vector>

using vek::gui::Frame;
using zelmo::test::colorRuns;

namespace {

// Differs from the face and edge colours, so the outermost edge line can be told from what lies
// outside the frame.
const sf::Color kFrameBackground(0, 0, 128);
const sf::Color kFrameFace(204, 204, 204);
const sf::Color kFrameDark(51, 51, 51);
const sf::Color kFrameShadow(85, 85, 85);

}  // namespace

TEST(Bevel, FourSegmentsLightTopLeftDarkBottomRight)
{
    sf::VertexArray lines(sf::Lines);
    vek::gui::appendBevel(lines, {10, 20, 100, 50}, sf::Color::White, sf::Color::Black);
    // Lines take two vertices each, so four sides need eight. The assertion also keeps the loop
    // below from reading past the end.
    ASSERT_EQ(lines.getVertexCount(), 8u);
    // The rectangle's right side is at 10 + 100 = 110 and its bottom at 20 + 50 = 70. Left and top
    // come first, then right and bottom. The left and bottom lines sit half a unit further in or
    // down, at 10.5 and 70.5, and the top line ends at 109, one short of the right side.
    const sf::Vector2f expected[8] = {{10.5f, 70.5f}, {10.5f, 20},  {10.5f, 20},    {109, 20},
                                      {110, 20},      {110, 70.5f}, {10.5f, 70.5f}, {110, 70.5f}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(lines[i].position, expected[i]) << "vertex " << i;
        EXPECT_EQ(lines[i].color, i < 4 ? sf::Color::White : sf::Color::Black) << "vertex " << i;
        EXPECT_EQ(lines[i].texCoords, sf::Vector2f(0, 0));
    }
}

TEST(Bevel, LeavesOutTheSidesOfAFullyTransparentColour)
{
    // Alpha 1 is all but invisible but still gets its vertices; only alpha 0 leaves a side out.
    const sf::Color faint(0, 0, 0, 1);
    const struct
    {
        sf::Color light;
        sf::Color dark;
        std::vector<sf::Color> colors;  // of the vertices appended, in order
    } cases[] = {
        {sf::Color::Transparent, sf::Color::Black, std::vector<sf::Color>(4, sf::Color::Black)},
        {sf::Color::White, sf::Color::Transparent, std::vector<sf::Color>(4, sf::Color::White)},
        {sf::Color::Transparent, sf::Color(255, 255, 255, 0), {}},
        {faint, faint, std::vector<sf::Color>(8, faint)},
    };
    for (const auto& c : cases) {
        sf::VertexArray lines(sf::Lines);
        // Stands for lines already collected by a caller. It makes the count start at 1 and shifts
        // the new vertices by one index.
        lines.append(sf::Vertex(sf::Vector2f(1, 2), sf::Color::Red));
        vek::gui::appendBevel(lines, {10, 20, 100, 50}, c.light, c.dark);
        ASSERT_EQ(lines.getVertexCount(), 1 + c.colors.size());
        EXPECT_EQ(lines[0].color, sf::Color::Red) << "what was there before stays";
        for (std::size_t i = 0; i < c.colors.size(); ++i) {
            EXPECT_EQ(lines[i + 1].color, c.colors[i]) << "vertex " << i;
        }
    }
    // The dark sides alone are the same segments as in a full bevel.
    sf::VertexArray full(sf::Lines);
    vek::gui::appendBevel(full, {10, 20, 100, 50}, sf::Color::White, sf::Color::Black);
    sf::VertexArray dark(sf::Lines);
    vek::gui::appendBevel(dark, {10, 20, 100, 50}, sf::Color::Transparent, sf::Color::Black);
    for (std::size_t i = 0; i < dark.getVertexCount(); ++i) {
        // The light sides take the first four places in a full bevel, so dark vertex 0 corresponds
        // to full vertex 4.
        EXPECT_EQ(dark[i].position, full[i + 4].position) << "vertex " << i;
    }
}

TEST(Frame, DrawsAGreyFaceWithALightAndADoubleDarkEdge)
{
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(200, 120));
    target.clear(kFrameBackground);
    vek::gui::DrawContext context(target);
    Frame frame;
    frame.setRect({20, 10, 150, 80});
    frame.draw(context);
    const sf::Image image = zelmo::test::snapshot(target);

    EXPECT_EQ(image.getPixel(90, 50), kFrameFace);
    EXPECT_EQ(colorRuns(image, 0, 50, 1, 0, 90),
              (std::vector<sf::Color>{kFrameBackground, sf::Color::White, kFrameFace}));
    EXPECT_EQ(colorRuns(image, 90, 0, 0, 1, 50),
              (std::vector<sf::Color>{kFrameBackground, sf::Color::White, kFrameFace}));
    // Coming from the right, the darker line is met first and the lighter shadow line lies inside
    // it; the bottom edge below follows the same order.
    EXPECT_EQ(colorRuns(image, 199, 50, -1, 0, 100),
              (std::vector<sf::Color>{kFrameBackground, kFrameDark, kFrameShadow, kFrameFace}));
    EXPECT_EQ(colorRuns(image, 90, 119, 0, -1, 60),
              (std::vector<sf::Color>{kFrameBackground, kFrameDark, kFrameShadow, kFrameFace}));
    // The face and both edges stay within the rectangle plus the bottom edge's row.
    EXPECT_EQ(zelmo::test::inkBounds(image, kFrameBackground), sf::IntRect(20, 10, 150, 81));
}

TEST(Frame, IsHitInsideItsRectangleOnly)
{
    Frame frame;
    // Spans x from 1056 to 1280 and y from 0 to 768. The left and top borders belong to it, the
    // right and bottom ones do not, so 1279.5 is inside and 1280 is not.
    frame.setRect({1056, 0, 224, 768});
    const struct
    {
        sf::Vector2f point;
        bool inside;
    } cases[] = {{{1056, 0}, true},
                 {{1279.5f, 767.5f}, true},
                 {{1280, 10}, false},
                 {{1055.9f, 10}, false},
                 {{1100, 768}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(frame.contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    Frame negative;
    // A negative size reaches back from the corner, covering 50 to 100 on both axes. The smaller
    // border still counts as inside and the larger one as outside.
    negative.setRect({100, 100, -50, -50});
    EXPECT_TRUE(negative.contains({50, 50}));
    EXPECT_FALSE(negative.contains({100, 100}));
}
