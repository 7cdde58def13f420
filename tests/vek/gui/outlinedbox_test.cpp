#include "support/pixels.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/outlinedbox.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include <algorithm>

using vek::gui::OutlinedBox;
using zelmo::test::samePixels;

namespace {

const sf::Color kBoxBackground(40, 60, 80, 255);

struct Box
{
    sf::Vector2f position;
    sf::Vector2f size;
    sf::Color fill;
    float thickness;
    sf::Color outline;
};

// The box drawn as sf::RectangleShape and as OutlinedBox, each through a draw context (as the
// game draws them) onto a target that shows something through translucent pixels.
struct BoxPictures
{
    sf::Image shape;
    sf::Image box;
};

BoxPictures draw(const Box& b, float scale)
{
    sf::RenderTexture target;
    target.create(160, 120);
    vek::gui::DrawContext context(target);
    context.pendingScale() = sf::Vector3f(scale, scale, 1);
    context.applyPendingScale();
    BoxPictures pictures;

    target.clear(kBoxBackground);
    sf::RectangleShape shape(b.size);
    shape.setPosition(b.position);
    shape.setFillColor(b.fill);
    shape.setOutlineThickness(b.thickness);
    shape.setOutlineColor(b.outline);
    context.draw(shape);
    pictures.shape = zelmo::test::snapshot(target);

    target.clear(kBoxBackground);
    OutlinedBox box;
    box.setSize(b.size);
    box.setPosition(b.position);
    box.setFillColor(b.fill);
    box.setOutline(b.thickness, b.outline);
    context.draw(box);
    pictures.box = zelmo::test::snapshot(target);
    return pictures;
}

}  // namespace

// One draw call, and exactly the picture of the rectangle shape it stands in for: translucent
// fills (where a pixel covered twice would show), fractional positions and sizes, thicker
// outlines, no outline, and a scaled context.
TEST(OutlinedBox, DrawsWhatTheRectangleShapeDrawsPixelForPixel)
{
    const sf::Color dark(0, 0, 0, 136);
    const sf::Color white(255, 255, 255, 255);
    const sf::Color faintEdge(255, 255, 255, 60);
    const struct
    {
        const char* name;
        Box box;
        float scale;
    } cases[] = {
        {"the info box's look", {{11, 21}, {100, 60}, dark, 1, white}, 1},
        {"translucent edge", {{11, 21}, {100, 60}, sf::Color(255, 255, 255, 21), 1, faintEdge}, 1},
        {"off whole pixels", {{10.5f, 20.25f}, {99.5f, 61.75f}, dark, 1, white}, 1},
        {"thick edge", {{20, 20}, {50, 40}, dark, 3, sf::Color(200, 30, 30, 128)}, 1},
        {"no edge", {{5, 5}, {30, 20}, dark, 0, white}, 1},
        {"one pixel wide", {{40, 40}, {1, 30}, dark, 1, white}, 1},
        {"scaled", {{11, 21}, {70, 40}, dark, 1, white}, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxPictures pictures = draw(c.box, c.scale);
        EXPECT_TRUE(samePixels(pictures.shape, pictures.box));
        EXPECT_NE(zelmo::test::inkBounds(pictures.box, kBoxBackground).width, 0) << "nothing drawn";
    }
}

TEST(OutlinedBox, KeepsItsVerticesUntilSomethingChanges)
{
    OutlinedBox box;
    EXPECT_EQ(box.vertexCount(), 0u) << "no size yet";
    box.setSize({20, 10});
    EXPECT_EQ(box.vertexCount(), 12u) << "the fill's four triangles";
    box.setOutline(1, sf::Color::White);
    EXPECT_EQ(box.vertexCount(), 36u) << "and the outline's eight";
    box.setOutline(0, sf::Color::White);
    EXPECT_EQ(box.vertexCount(), 12u);
    for (const sf::Vector2f size : {sf::Vector2f(0, 10), sf::Vector2f(20, 0), sf::Vector2f(-20, 10)}) {
        box.setSize(size);
        EXPECT_EQ(box.vertexCount(), 0u) << size.x << " x " << size.y;
    }
}
