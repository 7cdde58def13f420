/*
 * Checks where a style value comes from and where a label puts its caption's pixels. The property
 * tests read a StyleProperty against the process-wide GuiDefaults; the label tests draw into an
 * off-screen texture and measure what differs from the background. The label fixture builds on the
 * defaults fixture, so size 14 and white are in place before a label exists. StartEmpty uses
 * neither fixture, because it needs the defaults as they are before anything assigns them.
 */
#include "support/guidefaults.hpp"
#include "support/pixels.hpp"
#include "vek/gui/clabel.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/guidefaults.hpp"
#include "vek/gui/styleproperty.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <memory>

using vek::gui::CLabel;
using vek::gui::GuiDefaults;
using vek::gui::StyleProperty;
using zelmo::test::inkBounds;
using zelmo::test::snapshot;
using zelmo::test::testFont;

namespace {

const sf::Color kLabelBackground(0, 0, 0);

// The defaults are process-wide: every test starts from the application's values and leaves
// them as it found them.
class GuiDefaultsScope : public testing::Test
{
private:
    zelmo::test::GuiDefaultsGuard m_defaults{14, sf::Color::White};
};

class LabelTest : public GuiDefaultsScope
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is drawn into a
    // texture that was not created.
    void SetUp() override { ASSERT_TRUE(m_target.create(300, 60)); }

    // Where the label's ink is when drawn alone.
    sf::IntRect drawn(CLabel& label)
    {
        // Clearing first lets one test call this repeatedly and measure only the latest label. The
        // picture stays in the target afterwards, and the colour test reads it again.
        m_target.clear(kLabelBackground);
        vek::gui::DrawContext context(m_target);
        label.draw(context);
        return inkBounds(snapshot(m_target), kLabelBackground);
    }

    sf::RenderTexture m_target;
};

}  // namespace

TEST(GuiDefaults, StartEmpty)
{
    // Nothing in this program sets them before this test reads them.
    EXPECT_EQ(GuiDefaults::font().getInfo().family, "");
    EXPECT_EQ(GuiDefaults::color(), sf::Color::Black);
}

TEST_F(GuiDefaultsScope, UnsetPropertyShowsTheDefaultAsItChanges)
{
    StyleProperty<unsigned> size;
    StyleProperty<sf::Color> color;
    EXPECT_EQ(size.ref, nullptr) << "bound on first read, not before";
    EXPECT_EQ(size.get(), 14u);
    EXPECT_EQ(color.get(), sf::Color::White);
    // Both properties have been read once by now, so a value copied at that first read would still
    // give 14 and white below.
    GuiDefaults::characterSize() = 20;
    GuiDefaults::color() = sf::Color::Red;
    EXPECT_EQ(size.get(), 20u);
    EXPECT_EQ(color.get(), sf::Color::Red);
    EXPECT_FALSE(size.ownsValue());
}

TEST_F(GuiDefaultsScope, OwnValueSticksWhenTheDefaultChanges)
{
    StyleProperty<unsigned> size;
    // The result is dropped on purpose: the read binds the property to the default, so set() has
    // to replace an existing binding.
    size.get();
    size.set(30);
    GuiDefaults::characterSize() = 9;
    EXPECT_EQ(size.get(), 30u);
    EXPECT_TRUE(size.ownsValue());

    StyleProperty<sf::Font> font;
    // Addresses are compared because an unset property hands out the default font object itself,
    // not an equal copy.
    EXPECT_EQ(&font.get(), &GuiDefaults::font());
    font.set(testFont());
    EXPECT_NE(&font.get(), &GuiDefaults::font());
    EXPECT_EQ(font.get().getInfo().family, testFont().getInfo().family);
    GuiDefaults::font() = sf::Font();
    EXPECT_EQ(font.get().getInfo().family, testFont().getInfo().family);

    auto shared = std::make_shared<sf::Font>(testFont());
    // Given a shared pointer, the property serves the caller's own object, so the addresses must
    // match.
    font.set(shared);
    EXPECT_EQ(&font.get(), shared.get());
}

TEST_F(GuiDefaultsScope, CopiesKeepTheirOwnValueOrTheirBinding)
{
    StyleProperty<sf::Color> own;
    own.set(sf::Color::Green);
    StyleProperty<sf::Color> copy(own);
    // If the two shared storage, this would turn the copy blue as well.
    own.set(sf::Color::Blue);
    EXPECT_EQ(copy.get(), sf::Color::Green) << "the copy holds a value of its own";

    StyleProperty<sf::Color> bound;
    bound.get();
    StyleProperty<sf::Color> boundCopy;
    // Assignment is tried here and copy construction above; the source is already bound, and the
    // binding has to come across with it.
    boundCopy = bound;
    GuiDefaults::color() = sf::Color::Magenta;
    EXPECT_EQ(boundCopy.get(), sf::Color::Magenta);
}

TEST_F(LabelTest, AlignmentOffsetsFollowTheTextWidth)
{
    CLabel probe;
    probe.setCaption(L"Wave 12");
    const float textWidth = probe.getTextSize().x;
    // The 20 wide cases only overhang if the text is wider than that. With a text width of 60 the
    // centred offset would be -20 and the right-aligned one -40.
    ASSERT_GT(textWidth, 20);

    const struct
    {
        float width;
        CLabel::Alignment alignment;
        float offset;
    } cases[] = {
        {0, CLabel::Left, 0},
        {0, CLabel::Center, 0},
        {0, CLabel::Right, 0},
        {200, CLabel::Left, 0},
        {200, CLabel::Center, (200 - textWidth) / 2},
        {200, CLabel::Right, 200 - textWidth},
        {20, CLabel::Center, (20 - textWidth) / 2},  // wider than the label: overhangs both sides
        {20, CLabel::Right, 20 - textWidth},         // overhangs on the left
    };
    CLabel reference;
    reference.setCaption(L"Wave 12");
    reference.setPosition({50, 10});
    // This label has no size and no alignment, so its ink shows where the glyphs fall for a
    // position of (50, 10); each case is then a pure horizontal shift of it.
    const sf::IntRect left = drawn(reference);
    ASSERT_GT(left.width, 0);

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", alignment " << c.alignment);
        CLabel label;
        label.setCaption(L"Wave 12");
        label.setPosition({50, 10});
        label.setSize({c.width, 30});
        label.setAlignment(c.alignment);
        const sf::IntRect ink = drawn(label);
        // The text is drawn at its offset position rounded to a whole pixel.
        const int shift = vek::gui::roundToInt(50 + c.offset) - 50;
        // With a text width of 50.5, centring in 200 gives 74.75; 124.75 rounds to 125, a shift of
        // 75. Top and height must match too, so the label height of 30 may not move the text.
        EXPECT_EQ(ink, sf::IntRect(left.left + shift, left.top, left.width, left.height));
    }
}

TEST_F(LabelTest, EmptyCaptionDrawsNothing)
{
    CLabel label;
    label.setSize({100, 20});
    label.setAlignment(CLabel::Right);
    EXPECT_EQ(label.getTextSize(), sf::Vector2f(0, 0));
    EXPECT_EQ(drawn(label).width, 0);
}

TEST_F(LabelTest, UsesTheDefaultsInForceAtDrawTimeUnlessItsOwnAreSet)
{
    GuiDefaults::characterSize() = 0;  // as before the application sets its defaults
    GuiDefaults::font() = sf::Font();
    CLabel plain;
    CLabel ownSize;
    // Only the size is set, so font and colour of this label still come from the defaults.
    ownSize.characterSize().set(28);
    for (CLabel* l : {&plain, &ownSize}) {
        l->setCaption(L"Hej");
        l->setPosition({10, 5});
    }
    EXPECT_EQ(plain.getTextSize(), sf::Vector2f(0, 0)) << "read, and so bound, before the defaults are set";

    GuiDefaults::font() = testFont();
    GuiDefaults::characterSize() = 14;
    GuiDefaults::color() = sf::Color::Red;
    const sf::IntRect small = drawn(plain);
    const sf::IntRect large = drawn(ownSize);
    EXPECT_GT(small.height, 5);
    // Size 28 against 14 should nearly double the height; asking for more than one and a half
    // times leaves room for glyph rounding.
    EXPECT_GT(large.height, small.height * 3 / 2) << "its own size, not the default";
    GuiDefaults::characterSize() = 28;
    EXPECT_EQ(drawn(plain).height, large.height) << "a later default shows through";
    GuiDefaults::characterSize() = 10;
    EXPECT_EQ(drawn(ownSize), large);
}

TEST_F(LabelTest, ColourComesFromTheProperty)
{
    CLabel label;
    label.setCaption(L"IIII");
    label.setPosition({10, 5});
    label.characterSize().set(40);
    label.color().set(sf::Color(0, 0, 255));
    const sf::IntRect ink = drawn(label);
    const sf::Image image = snapshot(m_target);
    // Somewhere in the middle of the first stroke the glyph is solid.
    bool solid = false;
    // Edge pixels are blended with the background, so the exact blue is searched for along the
    // middle row, stopping at the first match.
    for (int x = ink.left; x < ink.left + ink.width && !solid; ++x) {
        solid = image.getPixel(x, ink.top + ink.height / 2) == sf::Color(0, 0, 255);
    }
    EXPECT_TRUE(solid);
}
