// The draw context's text layer: texts wait and are drawn together, and the picture is always
// the one drawing each text at once gives.
#include "support/pixels.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/glyphbatch.hpp"
#include "vek/gui/outlinedbox.hpp"
#include "vek/gui/scissorscope.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <functional>
#include <vector>

using vek::gui::DrawContext;
using zelmo::test::inkBounds;
using zelmo::test::samePixels;
using zelmo::test::snapshot;
using zelmo::test::testFont;

namespace {

const sf::Color kLayerBackground(10, 20, 30);
const sf::Color kCover(200, 40, 40, 160);

sf::Text textAt(const wchar_t* string, float x, float y, unsigned size = 14)
{
    sf::Text text(string, testFont(), size);
    text.setFillColor(sf::Color::White);
    text.setPosition(x, y);
    return text;
}

sf::RectangleShape rectAt(float x, float y, float w, float h)
{
    sf::RectangleShape rect({w, h});
    rect.setPosition(x, y);
    rect.setFillColor(kCover);
    return rect;
}

// A drawable the context knows nothing of: a rectangle drawn as two triangles.
class Patch : public sf::Drawable
{
public:
    explicit Patch(sf::FloatRect area) : m_area(area) {}

private:
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override
    {
        const float l = m_area.left, t = m_area.top, r = l + m_area.width, b = t + m_area.height;
        const sf::Vertex v[6] = {{{l, t}, kCover}, {{r, t}, kCover}, {{l, b}, kCover},
                                 {{l, b}, kCover}, {{r, t}, kCover}, {{r, b}, kCover}};
        target.draw(v, 6, sf::Triangles, states);
    }

    sf::FloatRect m_area;
};

// One step of a scene: a text, or anything else.
struct Step
{
    bool text;
    std::function<void(DrawContext&)> draw;
};

Step text(const wchar_t* string, float x, float y, unsigned size = 14)
{
    return {true, [=](DrawContext& c) {
                c.drawText(textAt(string, x, y, size));
            }};
}

Step other(std::function<void(DrawContext&)> draw)
{
    return {false, std::move(draw)};
}

enum class Order
{
    AtOnce,    // every step drawn in its turn, no layer
    Layer,     // the same steps inside a text layer
    TextsLast  // the other steps first, then the texts: what a layer must never show
};

void drawScene(DrawContext& context, const std::vector<Step>& steps, Order order)
{
    if (order == Order::Layer) {
        context.openTextLayer();
    }
    for (const Step& step : steps) {
        if (order != Order::TextsLast || !step.text) {
            step.draw(context);
        }
    }
    if (order == Order::TextsLast) {
        for (const Step& step : steps) {
            if (step.text) {
                step.draw(context);
            }
        }
    }
    if (order == Order::Layer) {
        context.closeTextLayer();
    }
}

const sf::Texture& patchTexture()
{
    static const sf::Texture texture = [] {
        sf::Image image;
        image.create(16, 16, sf::Color(0, 200, 100, 200));
        sf::Texture t;
        t.loadFromImage(image);
        return t;
    }();
    return texture;
}

}  // namespace

// Scenes where later drawing keeps apart from the texts or covers them, in every way of drawing
// the context knows; the layer must give the picture of drawing in turn. Where something covers a
// text, drawing the texts last gives another picture, so that case shows the layer drew them in
// time.
TEST(TextLayer, GivesThePictureOfDrawingEachTextAtOnce)
{
    const struct
    {
        const char* name;
        float scale;
        std::vector<Step> steps;
        bool covered;
    } cases[] = {
        {"texts beside shapes, lines and sprites",
         1,
         {text(L"Rozpocznij nową grę", 4, 4), other([](DrawContext& c) { c.draw(rectAt(200, 100, 40, 40)); }),
          text(L"Cena: 52", 4, 60, 11), other([](DrawContext& c) {
              sf::VertexArray line(sf::Lines, 2);
              line[0] = sf::Vertex({200, 40}, kCover);
              line[1] = sf::Vertex({300, 40}, kCover);
              c.draw(line);
          }),
          other([](DrawContext& c) {
              sf::Sprite sprite(patchTexture());
              sprite.setPosition(250, 150);
              c.draw(sprite);
          }),
          text(L"lvl 3", 4, 120, 10)},
         false},
        {"a shape over a text",
         1,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) { c.draw(rectAt(5, 5, 60, 30)); })},
         true},
        {"a shape's outline over a text",
         1,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) {
              sf::RectangleShape r = rectAt(20, 40, 60, 30);
              r.setFillColor(sf::Color::Transparent);
              r.setOutlineThickness(18);
              r.setOutlineColor(kCover);
              c.draw(r);
          })},
         true},
        {"a sprite over a text",
         1,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) {
              sf::Sprite sprite(patchTexture());
              sprite.setPosition(20, 12);
              c.draw(sprite);
          })},
         true},
        {"a line across a text",
         1,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) {
              sf::VertexArray line(sf::Lines, 2);
              line[0] = sf::Vertex({0, 20}, kCover);
              line[1] = sf::Vertex({100, 20}, kCover);
              c.draw(line);
          })},
         true},
        {"vertices from memory over a text",
         1,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) {
              const sf::Vertex quad[4] = {
                  {{12, 8}, kCover}, {{40, 8}, kCover}, {{40, 30}, kCover}, {{12, 30}, kCover}};
              c.draw(quad, 4, sf::Quads, sf::RenderStates::Default);
          })},
         true},
        {"an outlined box's outline over a text",
         1,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) {
              vek::gui::OutlinedBox box;
              box.setSize({40, 30});
              box.setPosition(30, 30);
              box.setFillColor(kCover);
              box.setOutline(12, kCover);
              c.draw(box);
          })},
         true},
        {"a drawable of unknown extent over a text",
         1,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) {
              c.draw(Patch({0, 0, 50, 40}));
          })},
         true},
        {"a batch drawn over a text",
         1,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) {
              vek::gui::GlyphBatch batch;
              sf::Text over = textAt(L"████", 8, 8, 18);
              over.setFillColor(kCover);
              c.addText(over, batch);
              c.drawBatch(batch);
          })},
         true},
        {"a text between two covered ones",
         1,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) { c.draw(rectAt(5, 5, 60, 30)); }),
          text(L"Wieża", 10, 60), text(L"Zelmo", 100, 10),
          other([](DrawContext& c) { c.draw(rectAt(5, 55, 60, 30)); })},
         true},
        {"under a scale of two",
         2,
         {text(L"Zelmo", 10, 10), other([](DrawContext& c) { c.draw(rectAt(20, 12, 20, 10)); })},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sf::Image pictures[3];
        for (const Order order : {Order::AtOnce, Order::Layer, Order::TextsLast}) {
            sf::RenderTexture target;
            ASSERT_TRUE(target.create(320, 200));
            target.clear(kLayerBackground);
            DrawContext context(target);
            context.pendingScale() = {c.scale, c.scale, 1};
            context.applyPendingScale();
            drawScene(context, c.steps, order);
            pictures[static_cast<int>(order)] = snapshot(target);
        }
        EXPECT_TRUE(samePixels(pictures[0], pictures[1]));
        EXPECT_EQ(samePixels(pictures[0], pictures[2]), !c.covered) << "the case does not show the order";
    }
}

TEST(TextLayer, TextsWaitUntilTheLayerCloses)
{
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(200, 100));
    target.clear(kLayerBackground);
    DrawContext context(target);
    context.openTextLayer();
    context.drawText(textAt(L"Zelmo", 10, 10));
    context.draw(rectAt(120, 60, 20, 20));
    vek::gui::OutlinedBox box;
    box.setSize({10, 10});
    box.setPosition(160, 60);
    box.setOutline(2, kCover);
    context.draw(box);
    EXPECT_EQ(inkBounds(snapshot(target), kLayerBackground), sf::IntRect(120, 58, 52, 22));
    context.closeTextLayer();
    EXPECT_LT(inkBounds(snapshot(target), kLayerBackground).left, 20);

    // Closed, the context draws each text at once.
    target.clear(kLayerBackground);
    context.drawText(textAt(L"Zelmo", 10, 10));
    EXPECT_GT(inkBounds(snapshot(target), kLayerBackground).width, 0);
}

// A scissor rectangle clips what is drawn while it is on: texts waiting from before are drawn
// whole, texts drawn inside it are clipped. A waiting text apart from the rectangle, which
// nothing clipped to it can reach, waits on through the scope.
TEST(TextLayer, AScissorScopeClipsOnlyTheTextsDrawnInIt)
{
    const struct
    {
        const char* name;
        float waitingY;
        bool waitsThrough;
    } cases[] = {{"a waiting text within reach of the rectangle", 40, false},
                 {"a waiting text apart from it", 4, true}};
    sf::RenderWindow window(sf::VideoMode(320, 200), "text layer");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sf::Image pictures[2];
        bool waited = false;
        for (const bool layer : {false, true}) {
            window.clear(kLayerBackground);
            DrawContext context(window);
            if (layer) {
                context.openTextLayer();
            }
            context.drawText(textAt(L"Zelmo", 10, c.waitingY));
            {
                const vek::gui::ScissorScope scissor(context, 0, 50, 320, 100);
                context.drawText(textAt(L"Wieża", 10, 44));
            }
            if (layer) {
                // Only the clipped text, from row 50 down, is on the window yet.
                waited = inkBounds(snapshot(window), kLayerBackground).top >= 50;
            }
            context.drawText(textAt(L"koniec", 100, 40));
            if (layer) {
                context.closeTextLayer();
            }
            pictures[layer ? 1 : 0] = snapshot(window);
        }
        EXPECT_TRUE(samePixels(pictures[0], pictures[1]));
        EXPECT_EQ(waited, c.waitsThrough);
    }
}
