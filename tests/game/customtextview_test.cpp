/*
 * Draws a CustomTextView into an off-screen texture and checks that its height follows its text
 * and that its box has the right colours. The fixture shows and places the view; each test sets
 * the text and size, then calls drawFrame(), and only after that measures, because the height is
 * settled by drawing.
 */
#include "support/guidefaults.hpp"
#include "support/logcapture.hpp"
#include "support/pixels.hpp"
#include "zelmo/game/customtextview.hpp"

#include "vek/gui/drawcontext.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

namespace {

const sf::Color kUnder(0, 0, 200);

class CustomTextViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps gtest from running the test body without a texture.
        ASSERT_TRUE(m_target.create(300, 500));
        m_view.onShow();
        m_view.setPosition(sf::Vector2f(20, 30));
    }

    void drawFrame()
    {
        m_target.clear(kUnder);
        m_view.draw(m_context);
    }

    float contentHeight() const { return m_view.viewport().content->getRect().height; }

    // The scrollbar's buttons hold the audio engine, whose lines go to a temporary directory.
    zelmo::test::LogCapture m_log;
    zelmo::test::GuiDefaultsGuard m_defaults;
    sf::RenderTexture m_target;
    // Refers to m_target and so must be declared after it, as members are built in declaration
    // order.
    vek::gui::DrawContext m_context{m_target};
    // Declared last and so destroyed first, while the log capture and the GUI defaults are still
    // in place.
    CustomTextView m_view;
};

}  // namespace

TEST_F(CustomTextViewTest, HeightIsTheTextHeightPlusSixWhateverItWasSizedTo)
{
    m_view.characterSize().set(14);
    m_view.appendText(L"Przetrwaj jak najwięcej fal przeciwników.\nBuduj nowe wieże!\n");
    const struct
    {
        const char* what;
        sf::Vector2f size;
    } starts[] = {
        {"taller than the text", {200, 400}}, {"shorter than the text", {200, 5}}, {"flat", {200, 0}}};
    // Below zero until the first start has been measured; the later starts must then match that
    // height.
    float textHeight = -1;
    for (const auto& s : starts) {
        SCOPED_TRACE(s.what);
        m_view.setSize(s.size);
        drawFrame();
        if (textHeight < 0) {
            textHeight = contentHeight();
        }
        // The text's own height, not one stretched to an earlier size of the view.
        EXPECT_EQ(contentHeight(), textHeight);
        EXPECT_GT(textHeight, 28.f);
        // Far below the 400 pixels of the first start, so a height taken over from the view's size
        // fails here.
        EXPECT_LT(textHeight, 100.f);
        EXPECT_FLOAT_EQ(m_view.getSize().y, textHeight + 6);
        EXPECT_EQ(m_view.getSize().x, 200.f);
        EXPECT_EQ(m_view.getPosition(), sf::Vector2f(20, 30));
    }

    // More text makes the view taller in the next draw.
    const float before = m_view.getSize().y;
    m_view.appendText(L"Jeszcze jedna linia\n");
    drawFrame();
    EXPECT_GT(m_view.getSize().y, before);
    EXPECT_FLOAT_EQ(m_view.getSize().y, contentHeight() + 6);

    m_view.clear();
    drawFrame();
    EXPECT_FLOAT_EQ(m_view.getSize().y, 6);
}

// Black with an alpha of 136 lets 255 - 136 = 119 parts of the blue through, so the expected value
// is 200 * 119 / 255 = 93 in whole numbers.
TEST_F(CustomTextViewTest, DrawsADarkBoxWithAWhiteEdge)
{
    m_view.setSize(sf::Vector2f(200, 100));
    m_view.clear();
    m_view.characterSize().set(14);
    // The empty lines give the box its height while leaving the sampled middle row free of ink.
    m_view.appendText(L"x\n\n\n\n");
    drawFrame();
    const sf::Image image = zelmo::test::snapshot(m_target);
    const sf::FloatRect inner = m_view.innerRect();
    const unsigned midY = static_cast<unsigned>(inner.top + inner.height / 2);
    // (0, 0, 0, 136) over the blue below.
    EXPECT_EQ(image.getPixel(static_cast<unsigned>(inner.left + 100), midY),
              sf::Color(0, 0, 200 * 119 / 255));
    EXPECT_EQ(image.getPixel(static_cast<unsigned>(inner.left), midY), sf::Color::White) << "left edge";
    EXPECT_EQ(image.getPixel(static_cast<unsigned>(inner.left) - 1, midY), kUnder) << "outside";
}
