/*
 * Checks how a text container breaks items into lines, stretches the spaces and hands each item
 * its place when drawing. The fixture fills one container with items of fixed size, measures it
 * against a viewport and compares the resulting entries with figures worked out by hand. Measuring
 * sets the positions that drawing then uses, so it has to come first. No fonts are involved, which
 * keeps the arithmetic exact.
 */
#include "vek/gui/ceditorcontent.hpp"
#include "vek/gui/drawcontext.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <memory>
#include <vector>

using vek::gui::CEditorContent;
using vek::gui::TEditorItem;

namespace {

// An item of known size and kind, so layout figures are exact.
class FixedItem : public TEditorItem
{
public:
    FixedItem(float width, float height, int kind) : m_kind(kind)
    {
        // The size is set once here and measure leaves it alone, so laying out again starts from
        // the same figures.
        m_rect = sf::FloatRect(0, 0, width, height);
    }

    int getKind() const override { return m_kind; }
    void measure(vek::gui::DrawContext&, float, float) override { ++measured; }
    void draw(vek::gui::DrawContext&, float x, float y) override { drawnAt = {x, y}; }

    int measured = 0;
    // No expected position is negative, so an item that was not drawn stands out.
    sf::Vector2f drawnAt{-1, -1};

private:
    int m_kind;
};

struct Item
{
    float width;
    int kind;
};

// Words are 10 high, spaces 5 wide and 10 high, line breaks 0 wide and 12 high.
Item word(float width)
{
    return {width, TEditorItem::KindWord};
}
// The kind matters as much as the width: slack goes to spaces, and a line break ends its line.
const Item space{5, TEditorItem::KindSpace};
const Item lineBreak{0, TEditorItem::KindLineBreak};

float heightOf(const Item& item)
{
    return item.kind == TEditorItem::KindLineBreak ? 12.f : 10.f;
}

struct Pads
{
    float left, top, right, bottom;
};

class ContentTest : public testing::Test
{
protected:
    // Measuring needs a context and so a target, but these items ignore it, and the target's size
    // has no bearing on the layout.
    void SetUp() override { ASSERT_TRUE(m_target.create(16, 16)); }

    CEditorContent& build(const std::vector<Item>& items, Pads pads = {0, 0, 0, 0})
    {
        // The container is reused from case to case, so the items of the case before must go
        // first.
        m_content.clear();
        m_content.setPadLeft(pads.left);
        m_content.setPadTop(pads.top);
        m_content.setPadRight(pads.right);
        m_content.setPadBottom(pads.bottom);
        for (const Item& item : items) {
            // The container takes ownership; tests reach the items again through entries().
            m_content.append(std::make_unique<FixedItem>(item.width, heightOf(item), item.kind));
        }
        return m_content;
    }

    void measure(float width, float height)
    {
        vek::gui::DrawContext context(m_target);
        m_content.measure(context, width, height);
    }

    sf::RenderTexture m_target;
    CEditorContent m_content;
};

}  // namespace

// Each item is followed by a gap of 1, and each line by a gap of 1 below its tallest item. An item
// fits only if it ends before the right edge: 50 + 1 + 5 + 1 + 43 = 100 does not fit in 100, while
// the same sum with 40 and 52 gives 98 + 1 = 99 and does.
TEST_F(ContentTest, WrapsAndJustifies)
{
    // Slack is what is left up to 1 short of the edge, and it is put in front of the spaces. Words
    // of 20 around one space end at 47, so 99 - 47 = 52 moves the space from 21 to 73 and the last
    // word from 27 to 79. With two spaces the line ends at 53 and each space takes 23.
    const struct
    {
        const char* name;
        std::vector<Item> items;
        // Padding narrows the line from both sides. In the margins case the right edge is 100 - 6
        // = 94, the line ends at 70 and the slack is 93 - 70 = 23. The height is 2 + 10 + 4 = 16.
        Pads pads;
        std::vector<float> x;
        std::vector<float> y;
        std::vector<int> line;
        float width;
        float height;
    } cases[] = {
        {"60 and 45 in 100 wrap; the lone trailing space is not stretched",
         {word(60), space, word(45)},
         {0, 0, 0, 0},
         {0, 61, 0},
         {0, 0, 11},
         {1, 1, 2},
         100,
         21},
        {"a final line is stretched to end 1 short of the edge",
         {word(20), space, word(20)},
         {0, 0, 0, 0},
         {0, 73, 79},
         {0, 0, 0},
         {1, 1, 1},
         100,
         10},
        {"a line ending in a line break stays ragged",
         {word(20), space, word(20), lineBreak},
         {0, 0, 0, 0},
         {0, 21, 27, 48},
         {0, 0, 0, 0},
         {1, 1, 1, 1},
         100,
         13},
        {"two spaces share the slack",
         {word(20), space, space, word(20)},
         {0, 0, 0, 0},
         {0, 44, 73, 79},
         {0, 0, 0, 0},
         {1, 1, 1, 1},
         100,
         10},
        {"no slack, no change",
         {word(40), space, word(52)},
         {0, 0, 0, 0},
         {0, 41, 47},
         {0, 0, 0},
         {1, 1, 1},
         100,
         10},
        {"the fit test is strict",
         {word(50), space, word(43)},
         {0, 0, 0, 0},
         {0, 51, 0},
         {0, 0, 11},
         {1, 1, 2},
         100,
         21},
        {"paragraph, then a justified line",
         {word(20), lineBreak, word(20), space, word(20)},
         {0, 0, 0, 0},
         {0, 21, 0, 73, 79},
         {0, 0, 13, 13, 13},
         {1, 1, 2, 2, 2},
         100,
         23},
        {"trailing spaces hang past the edge",
         {word(90), space, space, word(20)},
         {0, 0, 0, 0},
         {0, 91, 97, 0},
         {0, 0, 0, 11},
         {1, 1, 1, 2},
         100,
         21},
        {"a first item wider than the content widens it and starts on line 2",
         {word(120)},
         {0, 0, 0, 0},
         {0},
         {1},
         {2},
         120,
         11},
        {"margins", {word(30), space, word(30)}, {3, 2, 6, 4}, {3, 57, 63}, {2, 2, 2}, {1, 1, 1}, 100, 16},
        {"empty", {}, {3, 2, 6, 4}, {}, {}, {}, 100, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.items, c.pads);
        // A viewport height of 0 leaves the height to the content alone.
        measure(100, 0);
        const auto& entries = m_content.entries();
        // Stops here on a mismatch, because the loop indexes the expected vectors by entry.
        ASSERT_EQ(entries.size(), c.x.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_FLOAT_EQ(entries[i].x, c.x[i]) << "item " << i;
            EXPECT_FLOAT_EQ(entries[i].y, c.y[i]) << "item " << i;
            EXPECT_EQ(entries[i].line, c.line[i]) << "item " << i;
        }
        EXPECT_EQ(m_content.getRect(), sf::FloatRect(0, 0, c.width, c.height));
    }
}

TEST_F(ContentTest, NeverShorterThanTheViewportAndLaidOutAgainEachTime)
{
    build({word(60), space, word(45)});
    measure(100, 50);
    EXPECT_EQ(m_content.getRect(), sf::FloatRect(0, 0, 100, 50));
    // A wider viewport takes both words on one line at once.
    measure(120, 50);
    EXPECT_EQ(m_content.entries()[2].line, 1);
    // 60 + 1 + 5 + 1 + 45 = 112 fits in 120, and the slack then moves the last word to end at 119.
    EXPECT_FLOAT_EQ(m_content.entries()[2].x, 120 - 1 - 45);
    for (const auto& entry : m_content.entries()) {
        // The cast holds because build appends nothing but FixedItem. Two measure calls must reach
        // each item twice, with no result kept from the first.
        EXPECT_EQ(static_cast<FixedItem*>(entry.item.get())->measured, 2);
    }
}

TEST_F(ContentTest, DrawsEachItemAtItsPlaceFromTheGivenOrigin)
{
    build({word(60), space, word(45)}, {3, 2, 6, 4});
    measure(100, 0);
    vek::gui::DrawContext context(m_target);
    m_content.draw(context, 10, 20);
    // The layout places the items at (3, 2), (64, 2) and (3, 13) with padding included; drawing
    // adds the origin (10, 20) to each.
    const sf::Vector2f expected[] = {{13, 22}, {74, 22}, {13, 33}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(static_cast<FixedItem*>(m_content.entries()[i].item.get())->drawnAt, expected[i]) << i;
    }
    EXPECT_EQ(m_content.getKind(), TEditorItem::KindContainer);
}
