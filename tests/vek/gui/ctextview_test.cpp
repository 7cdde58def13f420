/*
 * Appends text to a scrolling text view and checks how it is split, styled, wrapped, scrolled and
 * clipped. Appended text becomes a list of entries in the view's content, and most tests read line
 * numbers, positions and styles from there. Line numbers and scrollbar visibility are settled by
 * onShow() and a draw, so the tests do both before reading them. Scrolling runs through the
 * scrollbar: a draw copies its position into the viewport, and new text can move it for the
 * following frame.
 */
#include "support/guidefaults.hpp"
#include "support/logcapture.hpp"
#include "support/pixels.hpp"
#include "vek/common/textutils.hpp"
#include "vek/gui/ceditorword.hpp"
#include "vek/gui/ctextview.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/guidefaults.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <string>
#include <vector>

using vek::gui::CEditorWord;
using vek::gui::CTextView;
using vek::gui::TEditorItem;

namespace {

const sf::Color kGold(255, 215, 0);

CEditorWord& wordAt(const CTextView& view, std::size_t i)
{
    // Both at() and the reference cast throw on a bad index or another entry type, so a wrong
    // expectation fails the test instead of reading something unrelated.
    return dynamic_cast<CEditorWord&>(*view.content().entries().at(i).item);
}

std::wstring lines(int count, const std::wstring& text = L"Line")
{
    std::wstring all;
    for (int i = 0; i < count; ++i) {
        all += text + L" " + std::to_wstring(i) + L"\n";
    }
    return all;
}

// A 200 x 100 view at the origin with an unskinned (zero-width) scrollbar: the text box is
// 198 x 100 and the viewport 190 x 94.
class TextViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_target.create(300, 200));
        m_view.setPosition({0, 0});
        // The text box gives up 2 units beside the bar, 200 - 2 = 198. The viewport then loses 4
        // on the left and right and 3 at the top and bottom, which leaves 190 x 94.
        m_view.setSize({200, 100});
    }

    void drawView()
    {
        m_target.clear(sf::Color::Black);
        vek::gui::DrawContext context(m_target);
        m_view.draw(context);
    }

    zelmo::test::LogCapture m_log;  // the scrollbar's audio engine logs here
    // Declared before the view, so the view is destroyed before the guard is.
    zelmo::test::GuiDefaultsGuard m_defaults{14, sf::Color::White};
    sf::RenderTexture m_target;
    CTextView m_view;
};

}  // namespace

TEST_F(TextViewTest, SplitsTextIntoWordsWhitespaceAndLineBreaks)
{
    // Only the space and the line feed have kinds of their own. Tab, carriage return, vertical tab
    // and form feed each become a separate entry too, but of the word kind. Runs are not merged:
    // two spaces give two entries.
    const int word = TEditorItem::KindWord, space = TEditorItem::KindSpace, br = TEditorItem::KindLineBreak;
    const struct
    {
        std::wstring text;
        std::vector<std::wstring> tokens;
        std::vector<int> kinds;
    } cases[] = {
        {L"a  b", {L"a", L" ", L" ", L"b"}, {word, space, space, word}},
        {L"x\n\ny", {L"x", L"\n", L"\n", L"y"}, {word, br, br, word}},
        {L"a\tb", {L"a", L"\t", L"b"}, {word, word, word}},
        {L"\r\n\x0b\x0c", {L"\r", L"\n", L"\x0b", L"\x0c"}, {word, br, word, word}},
        {L" zażółć gęślą ", {L" ", L"zażółć", L" ", L"gęślą", L" "}, {space, word, space, word, space}},
        {L"", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vek::cmn::toUtf8(c.text));
        m_view.clear();
        m_view.appendText(c.text);
        const auto& entries = m_view.content().entries();
        // This has to be fatal, because the loop below indexes the expected tokens by entry.
        ASSERT_EQ(entries.size(), c.tokens.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(wordAt(m_view, i).getText().getString().toWideString(), c.tokens[i]) << i;
            EXPECT_EQ(entries[i].item->getKind(), c.kinds[i]) << i;
        }
    }
}

TEST_F(TextViewTest, TwoLineFeedsLeaveAnEmptyLine)
{
    m_view.appendText(L"x\n\ny");
    m_view.onShow();
    drawView();
    const auto& entries = m_view.content().entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].line, 1);
    EXPECT_EQ(entries[2].line, 2);
    EXPECT_EQ(entries[3].line, 3);
    EXPECT_GT(entries[3].y, entries[2].y);
    EXPECT_GT(entries[2].y, entries[0].y);
}

TEST_F(TextViewTest, EachPieceKeepsTheStyleSetWhenItWasAppended)
{
    m_view.appendText(L"Plain ");
    m_view.characterSize().set(24);
    m_view.color().set(kGold);
    m_view.appendText(L"Gold ");
    m_view.characterSize().set(11);
    m_view.color().set(sf::Color::Green);
    m_view.appendText(L"Green");
    // Changing the defaults later does not restyle text already appended.
    vek::gui::GuiDefaults::characterSize() = 30;
    // The first piece was appended while size and colour came from the defaults, so its expected
    // 14 and white show that those values were fixed on appending.
    vek::gui::GuiDefaults::color() = sf::Color::Blue;

    const struct
    {
        unsigned size;
        sf::Color color;
    } expected[] = {
        {14, sf::Color::White}, {14, sf::Color::White}, {24, kGold}, {24, kGold}, {11, sf::Color::Green}};
    // The five entries are three words and the two spaces after them; a space carries the style of
    // the piece it came with.
    ASSERT_EQ(m_view.content().entries().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        CEditorWord& word = wordAt(m_view, i);
        EXPECT_EQ(word.characterSize().get(), expected[i].size) << i;
        EXPECT_EQ(word.color().get(), expected[i].color) << i;
        // The font was not set on the view, so the words share the default font object itself.
        EXPECT_EQ(&word.font().get(), &vek::gui::GuiDefaults::font()) << i;
    }
}

TEST_F(TextViewTest, GeometryLeavesRoomForTheScrollbar)
{
    EXPECT_EQ(m_view.outerRect(), sf::FloatRect(0, 0, 200, 100));
    EXPECT_EQ(m_view.innerRect(), sf::FloatRect(0, 0, 198, 100));
    EXPECT_EQ(m_view.viewport().width, 190);
    EXPECT_EQ(m_view.viewport().height, 94);

    // Arrows 12 wide make the bar 12 wide.
    m_view.scrollbar().upButton().contentSize() = {12, 12};
    m_view.scrollbar().downButton().contentSize() = {12, 12};
    m_view.setPosition({10, 20});
    EXPECT_EQ(m_view.outerRect(), sf::FloatRect(10, 20, 200, 100));
    // 200 less the bar's 12 and the gap of 2 is 186, and the side margins of 4 bring the viewport
    // to 178. The box ends at 196, and the bar runs from 198 to the view's right edge at 210.
    EXPECT_EQ(m_view.innerRect(), sf::FloatRect(10, 20, 186, 100));
    EXPECT_EQ(m_view.viewport().width, 178);
    m_view.scrollbar().arrange();
    EXPECT_EQ(m_view.scrollbar().barRect(), sf::FloatRect(198, 20, 12, 100));
    EXPECT_TRUE(m_view.contains({10, 20}));
    // The right edge is exclusive: the view covers x 10 up to, but not including, 210.
    EXPECT_TRUE(m_view.contains({209, 119}));
    EXPECT_FALSE(m_view.contains({210, 50}));
}

TEST_F(TextViewTest, ScrollbarShownByMode)
{
    using Mode = CTextView::ScrollbarMode;
    const struct
    {
        Mode mode;
        int lineCount;
        bool visible;
    } cases[] = {
        {Mode::WhenNeeded, 1, false},
        {Mode::WhenNeeded, 20, true},
        {Mode::Never, 20, false},
        {Mode::Always, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << ", " << c.lineCount << " lines");
        // The view is reused from case to case, so the earlier lines must go or the single-line
        // case would overflow.
        m_view.clear();
        m_view.m_scrollbarMode = c.mode;
        m_view.appendText(lines(c.lineCount));
        m_view.onShow();
        drawView();
        EXPECT_EQ(m_view.scrollbar().isVisible(), c.visible);
        if (c.lineCount == 1) {
            // Short content is as tall as the viewport.
            EXPECT_EQ(m_view.content().getRect().height, 94);
        } else {
            // This also covers the Never mode: hiding the bar does not shorten the content.
            EXPECT_GT(m_view.content().getRect().height, 94);
        }
    }
}

TEST_F(TextViewTest, NewTextFollowsAReaderAtTheEndOnly)
{
    using Follow = CTextView::FollowMode;
    const struct
    {
        const char* name;
        Follow mode;
        bool readerAtEnd;
        bool follows;
    } cases[] = {
        {"at the end", Follow::WhenAtEnd, true, true},
        {"scrolled to the top", Follow::WhenAtEnd, false, false},
        {"never, at the end", Follow::Never, true, false},
        {"always, at the top", Follow::Always, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.clear();
        m_view.m_followMode = c.mode;
        m_view.appendText(lines(20));
        m_view.onShow();
        // The text has to be laid out before scrolling, since the scrollbar's end depends on the
        // content's height.
        drawView();
        if (c.readerAtEnd) {
            m_view.scrollbar().scrollToEnd();
        } else {
            m_view.scrollbar().setWindow(0, 94);
        }
        // This draw carries the chosen position into the viewport, so the next one starts from a
        // settled state.
        drawView();
        const double before = m_view.scrollbar().getPos();

        m_view.appendText(lines(10, L"More"));
        // Here the new lines are laid out and the scrollbar may move, while the viewport keeps the
        // position it had. Being at the end is judged by the old end; against the new one a reader
        // who was there would already be more than 100 units short.
        drawView();
        // The new position shows from the next frame.
        EXPECT_EQ(m_view.viewport().scrollY, before);
        const double maxPos = m_view.scrollbar().getMaxPos();
        // Without this gap, following and staying put could give the same position and the check
        // below would prove nothing.
        ASSERT_GT(maxPos, before + 100);
        EXPECT_EQ(m_view.scrollbar().getPos(), c.follows ? maxPos : before);
        drawView();
        EXPECT_EQ(m_view.viewport().scrollY, static_cast<float>(m_view.scrollbar().getPos()));
        // Nothing new: a second draw moves nothing.
        EXPECT_EQ(m_view.scrollbar().getPos(), c.follows ? maxPos : before);
    }
}

TEST_F(TextViewTest, TextIsClippedToTheViewport)
{
    // A view that draws no background, so every lit pixel is text. Lines of full blocks fill
    // their line height, and each line is one word wider than the view.
    class BareView : public CTextView
    {
    public:
        void drawBackground(vek::gui::DrawContext&) override {}
    };
    BareView view;
    view.setPosition({20, 20});
    view.setSize({200, 60});
    view.appendText(lines(10, std::wstring(32, L'\x2588')));
    view.onShow();
    vek::gui::DrawContext context(m_target);
    m_target.clear(sf::Color::Black);
    // The first draw lays the lines out, which gives the scrollbar a range wide enough for the
    // window set next.
    view.draw(context);
    // Scrolled into the middle of a line, so lines are cut at both edges.
    view.scrollbar().setWindow(7, 7 + view.viewport().height);
    // The first picture has to go, or its unscrolled lines would be counted in the ink.
    m_target.clear(sf::Color::Black);
    view.draw(context);
    const sf::IntRect ink = zelmo::test::inkBounds(zelmo::test::snapshot(m_target), sf::Color::Black);
    // The viewport is (24, 23) to (214, 77).
    EXPECT_EQ(ink.top, 23);
    EXPECT_EQ(ink.top + ink.height, 77);
    EXPECT_GE(ink.left, 24);
    // A glyph may start slightly right of its origin, so the left edge has 2 pixels of slack. The
    // right edge is exact, because the words run past 214 and are cut there.
    EXPECT_LE(ink.left, 26);
    EXPECT_EQ(ink.left + ink.width, 214);
}

TEST_F(TextViewTest, DefaultBackgroundIsAFaintBoxOverTheTextBox)
{
    m_view.onShow();
    drawView();
    const sf::Image image = zelmo::test::snapshot(m_target);
    // Outline: white at alpha 60 over black; fill: white at alpha 21.
    EXPECT_EQ(image.getPixel(100, 50), sf::Color(21, 21, 21));
    // The outline does not lie over the fill: 60 blended onto 21 would give about 76 instead.
    // Column 205 is beyond the 198 wide text box and stays black.
    EXPECT_EQ(image.getPixel(0, 50), sf::Color(60, 60, 60));
    EXPECT_EQ(image.getPixel(198, 50), sf::Color(60, 60, 60));
    EXPECT_EQ(image.getPixel(205, 50), sf::Color::Black);
}

TEST_F(TextViewTest, OnlyAnActiveViewSwallowsTypedText)
{
    sf::Event::TextEvent text{'a'};
    EXPECT_FALSE(m_view.onTextEntered(text));
    m_view.activate();
    EXPECT_TRUE(m_view.onTextEntered(text));
    m_view.setEnabled(false);
    EXPECT_FALSE(m_view.onTextEntered(text));
    // The view is enabled again before onShow(), so the last refusal comes from the view no longer
    // being active, not from it being disabled.
    m_view.setEnabled(true);
    m_view.onShow();
    EXPECT_FALSE(m_view.onTextEntered(text));
}

TEST_F(TextViewTest, LayoutFollowsSizeAndScaleAtOnce)
{
    m_view.appendText(L"Przetrwaj jak najwięcej fal przeciwników. Buduj nowe wieże i modernizuj je, aby "
                      L"zwiększyć swoją szansę na wygraną!");
    m_view.onShow();
    vek::gui::DrawContext context(m_target);
    // The text holds no line feed and numbering starts at 1, so the last entry's line is the
    // number of lines that wrapping made.
    auto lastLine = [this] {
        return m_view.content().entries().back().line;
    };
    m_view.draw(context);
    const int narrow = lastLine();
    const float wordWidth = m_view.content().entries().front().item->getRect().width;
    // The count must fall twice below, so it has to start at 3 or more for the strict comparisons
    // to be possible.
    ASSERT_GT(narrow, 2);

    // No onShow() follows, so the draw itself has to notice the new width and wrap again.
    m_view.setSize({290, 100});
    m_view.draw(context);
    const int wide = lastLine();
    EXPECT_LT(wide, narrow);

    // Twice as wide a transform at the same character size: every word is half as wide in GUI
    // units, so fewer lines are needed.
    context.pendingScale() = sf::Vector3f(2, 1, 1);
    // The pending scale counts only once applied. The same context is kept for the last draw,
    // because the scale belongs to it.
    context.applyPendingScale();
    m_view.draw(context);
    EXPECT_FLOAT_EQ(m_view.content().entries().front().item->getRect().width, wordWidth / 2);
    EXPECT_LT(lastLine(), wide);
}
