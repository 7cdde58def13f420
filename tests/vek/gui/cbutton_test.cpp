/*
 * Drives a button with simulated mouse frames and events and checks clicks, handler order and
 * state, then draws it into a texture and examines the pixels. A press over the button arms it,
 * and a release over it runs the handlers in clickEvent until one returns true. The drawing tests
 * recognise bevels, icon and caption by exact colours, so the constants below must match what the
 * button paints. Caption tests draw first and then ask captionSize() which size was chosen.
 */
#include "support/colors.hpp"
#include "support/guidefaults.hpp"
#include "support/logcapture.hpp"
#include "support/mousedriver.hpp"
#include "support/pixels.hpp"
#include "vek/gui/cbutton.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/tform.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <string>
#include <vector>

using vek::gui::CButton;
using vek::gui::ClickHandler;
using zelmo::test::colorBounds;
using zelmo::test::colorRuns;
using zelmo::test::countColor;
using zelmo::test::MouseDriver;

namespace {

// Differs from each colour the button's face and edges use, so a scan can tell where the button
// begins.
const sf::Color kBackground(0, 0, 128);
const sf::Color kFace(204, 204, 204);
const sf::Color kDark(51, 51, 51);
const sf::Color kShadow(85, 85, 85);
const sf::Color kGrey(153, 153, 153);

// Chosen for a button at (10, 10) of 80 x 30, which spans x from 10 to 90 and y from 10 to 40.
const sf::Vector2i kInside(50, 25);
const sf::Vector2i kOutside(200, 25);

// The tests only pass mouse frames through the form, so rendering can stay empty.
class TestForm : public vek::gui::TForm
{
public:
    void render(sf::RenderWindow&) override {}
};

// Counts the clicks of the button it is registered on.
struct ClickCounter
{
    // Returning true ends the handler chain; the argument is the value registered along with the
    // handler.
    bool onClick(int) { return ++clicks, true; }
    int clicks = 0;
};

// Buttons hold the audio engine, which holds the resource manager and the logger: their lines
// go to a temporary directory.
class ButtonTest : public testing::Test
{
protected:
    zelmo::test::LogCapture m_log;
};

class ButtonDrawTest : public ButtonTest
{
protected:
    void SetUp() override { ASSERT_TRUE(m_target.create(160, 70)); }

    // Clears the target first, so that a test can draw the same button repeatedly and compare the
    // images.
    sf::Image drawn(CButton& button)
    {
        m_target.clear(kBackground);
        vek::gui::DrawContext context(m_target);
        button.draw(context);
        return zelmo::test::snapshot(m_target);
    }

    // A one-colour texture makes an icon's bounds easy to find. Buttons are given its address, so
    // the caller keeps the texture alive while drawing.
    static sf::Texture solid(unsigned w, unsigned h, sf::Color color)
    {
        sf::Image image;
        image.create(w, h, color);
        sf::Texture texture;
        texture.loadFromImage(image);
        return texture;
    }

    zelmo::test::GuiDefaultsGuard m_defaults;
    sf::RenderTexture m_target;
};

}  // namespace

TEST_F(ButtonTest, ClickNeedsPressAndReleaseOverTheButton)
{
    struct Step
    {
        sf::Vector2i at;
        bool down;
        // The expected isPressed() after this frame. It is still true in the frame that releases
        // over the button and falls in the next one.
        bool pressedAfter;
    };
    const struct
    {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    } cases[] = {
        {"press and release inside",
         {{kInside, false, false}, {kInside, true, true}, {kInside, false, true}, {kInside, false, false}},
         1},
        {"drag off and release outside",
         {{kInside, true, true}, {kOutside, true, false}, {kOutside, false, false}, {kInside, false, false}},
         0},
        {"drag off and back in before the release",
         {{kInside, true, true}, {kOutside, true, false}, {kInside, true, true}, {kInside, false, true}},
         1},
        {"press outside, release inside",
         {{kOutside, true, false}, {kInside, true, false}, {kInside, false, false}},
         0},
        {"hover only", {{kInside, false, false}, {kOutside, false, false}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button and mouse for each case, so no press carries over.
        CButton button;
        button.setPosition({10, 10});
        button.setSize({80, 30});
        ClickCounter counter;
        // The last argument is passed to onClick on each call.
        button.clickEvent->emplace_back(&counter, &ClickCounter::onClick, 0);
        MouseDriver mouse;
        int step = 0;
        for (const Step& s : c.steps) {
            button.onMouseUpdate(mouse.frame(s.at, s.down));
            EXPECT_EQ(button.isPressed(), s.pressedAfter) << "step " << step++;
        }
        EXPECT_EQ(counter.clicks, c.clicks);
    }
}

// The window's events against the polled button: presses and releases that the polls never
// saw, or saw a frame before their events arrived, still click once.
TEST_F(ButtonTest, ClicksComeFromTheEventsWhereverThePollsFall)
{
    // One polling step: the events delivered before the poll, then the button state the poll
    // itself reports.
    struct Frame
    {
        std::vector<std::pair<sf::Vector2i, bool>> events;  // where, and press or release
        bool polledDown;
    };
    const struct
    {
        const char* name;
        std::vector<Frame> frames;
        int clicks;
    } cases[] = {
        {"press and release between two polls",
         {{{{kInside, true}, {kInside, false}}, false}, {{}, false}},
         1},
        {"the poll sees the release before its event",
         {{{{kInside, true}}, false}, {{{kInside, false}}, false}, {{}, false}},
         1},
        {"held over frames, the poll sees the release a frame before its event",
         {{{{kInside, true}}, true}, {{}, true}, {{}, false}, {{{kInside, false}}, false}},
         1},
        {"between two polls, released outside", {{{{kInside, true}, {kOutside, false}}, false}}, 0},
        {"between two polls, pressed outside", {{{{kOutside, true}, {kInside, false}}, false}}, 0},
        {"two clicks between two polls click once",
         {{{{kInside, true}, {kInside, false}, {kInside, true}, {kInside, false}}, false}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CButton button;
        button.setPosition({10, 10});
        button.setSize({80, 30});
        ClickCounter counter;
        button.clickEvent->emplace_back(&counter, &ClickCounter::onClick, 0);
        MouseDriver mouse;
        // Starts from a known state: pointer over the button, nothing held.
        button.onMouseUpdate(mouse.poll(kInside, false));
        for (const Frame& f : c.frames) {
            for (const auto& e : f.events) {
                // Events go in before the poll of their frame, each with its own position.
                mouse.leftEvent(e.first, e.second);
            }
            // The poll always reports a position inside, so in the cases with an outside press or
            // release only the event's position can prevent the click.
            button.onMouseUpdate(mouse.poll(kInside, f.polledDown));
        }
        // One idle frame more, so that a release seen late has been handled before the counts are
        // checked.
        button.onMouseUpdate(mouse.poll(kInside, false));
        EXPECT_EQ(counter.clicks, c.clicks);
        EXPECT_FALSE(button.isArmed()) << "a frame after the last release";
    }
}

TEST_F(ButtonTest, HandlersRunInOrderUntilOneReturnsTrue)
{
    CButton button;
    button.setSize({80, 30});
    std::vector<int> calls;
    // Builds a handler that records its argument and returns the given result. The list is
    // captured by reference and outlives the mouse updates that call the handlers.
    auto handler = [&calls](bool result) {
        return [&calls, result](int argument) {
            calls.push_back(argument);
            return result;
        };
    };
    button.clickEvent->emplace_back(handler(false), 7);
    button.clickEvent->emplace_back(handler(true), 8);
    button.clickEvent->emplace_back(handler(false), 9);
    MouseDriver mouse;
    button.onMouseUpdate(mouse.frame({5, 5}, true));
    // A press alone runs nothing; the handlers wait for the release.
    EXPECT_TRUE(calls.empty());
    button.onMouseUpdate(mouse.frame({5, 5}, false));
    // The handler with 8 returned true, so the one with 9 was not reached.
    EXPECT_EQ(calls, (std::vector<int>{7, 8}));
}

TEST_F(ButtonTest, DisabledButtonInAFormNeverArms)
{
    TestForm form;
    CButton button;
    button.setPosition({10, 10});
    button.setSize({80, 30});
    ClickCounter counter;
    button.clickEvent->emplace_back(&counter, &ClickCounter::onClick, 0);
    form.addControl(&button);
    MouseDriver mouse;

    button.setEnabled(false);
    // Goes through the form rather than straight to the button, since the test is about a disabled
    // control inside a form.
    form.updateMouse(mouse.frame(kInside, true));
    EXPECT_FALSE(button.isArmed());
    // Enabled while the button is held: the press happened while it was disabled, so no click.
    button.setEnabled(true);
    form.updateMouse(mouse.frame(kInside, false));
    EXPECT_EQ(counter.clicks, 0);

    // A fresh press after enabling works normally, so the refused one left nothing behind.
    form.updateMouse(mouse.frame(kInside, true));
    EXPECT_TRUE(button.isArmed());
    form.updateMouse(mouse.frame(kInside, false));
    EXPECT_EQ(counter.clicks, 1);
}

TEST_F(ButtonTest, OnShowClearsTransientState)
{
    CButton button;
    button.setSize({80, 30});
    MouseDriver mouse;
    button.onMouseUpdate(mouse.frame({5, 5}, true));
    button.setLatched(true);
    button.activate();
    // Confirms that the press took hold; otherwise the check after onShow() could pass without
    // anything having been cleared.
    ASSERT_TRUE(button.isArmed() && button.isPressed());
    button.onShow();
    EXPECT_FALSE(button.isArmed() || button.isPressed() || button.isLatched() || button.isActive());
}

TEST_F(ButtonDrawTest, RaisedAndSunkenBevels)
{
    // Colours in the order met when walking from outside towards the middle, with neighbouring
    // equal pixels merged. Raised has a white line at top and left and a dark and a shadow line at
    // bottom and right; sunken swaps the two.
    const std::vector<sf::Color> raisedTopLeft{kBackground, sf::Color::White, kFace};
    const std::vector<sf::Color> raisedBottomRight{kBackground, kDark, kShadow, kFace};
    const std::vector<sf::Color> sunkenTopLeft{kBackground, kDark, kShadow, kFace};
    const std::vector<sf::Color> sunkenBottomRight{kBackground, sf::Color::White, kFace};
    const struct
    {
        const char* name;
        bool enabled;
        bool pressedByMouse;
        bool latched;
        // Disabling cancels the sunken look of a mouse press but not that of a latched button.
        bool sunken;
    } cases[] = {
        {"idle", true, false, false, false},
        {"pressed", true, true, false, true},
        {"pressed, then disabled", false, true, false, false},
        {"latched", true, false, true, true},
        {"latched and disabled", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CButton button;
        button.setPosition({20, 10});
        button.setSize({100, 40});
        MouseDriver mouse;
        if (c.pressedByMouse) {
            // The press comes before setEnabled(), because one case needs a button that was
            // already pressed when it was disabled.
            button.onMouseUpdate(mouse.frame({60, 30}, true));
            ASSERT_TRUE(button.isPressed());
        }
        button.setLatched(c.latched);
        button.setEnabled(c.enabled);
        const sf::Image image = drawn(button);
        // The middle of the button: 20 + 100 / 2 and 10 + 40 / 2.
        EXPECT_EQ(image.getPixel(70, 30), kFace);
        const auto& topLeft = c.sunken ? sunkenTopLeft : raisedTopLeft;
        const auto& bottomRight = c.sunken ? sunkenBottomRight : raisedBottomRight;
        // Four walks, one from each side of the image. Each is short enough to end within the
        // face, so the opposite edge never adds to the list.
        EXPECT_EQ(colorRuns(image, 0, 30, 1, 0, 60), topLeft);
        EXPECT_EQ(colorRuns(image, 70, 0, 0, 1, 25), topLeft);
        EXPECT_EQ(colorRuns(image, 159, 30, -1, 0, 60), bottomRight);
        EXPECT_EQ(colorRuns(image, 70, 69, 0, -1, 30), bottomRight);
    }
}

TEST_F(ButtonDrawTest, CaptionIsGreyWhileDisabled)
{
    CButton button;
    button.setPosition({10, 10});
    button.setSize({140, 50});
    button.setCaption(L"MMM");
    button.characterSize().set(24);
    button.color().set(sf::Color::Red);
    // The button's rectangle less 2 pixels on each side, which leaves the bevels out of the count:
    // 140 - 4 by 50 - 4.
    const sf::IntRect face(12, 12, 136, 46);

    sf::Image image = drawn(button);
    // Smoothed glyph edges blend with the face, so only the pure colour inside the strokes is
    // counted, against a low threshold instead of an exact number.
    EXPECT_GT(countColor(image, face, sf::Color::Red), 20);
    EXPECT_EQ(countColor(image, face, kGrey), 0);

    button.setEnabled(false);
    image = drawn(button);
    EXPECT_GT(countColor(image, face, kGrey), 20);
    EXPECT_EQ(countColor(image, face, sf::Color::Red), 0);
}

TEST_F(ButtonDrawTest, IconShrinksToFitAndMovesWithTheLook)
{
    // min(1, 36/64, 26/32) = 0.5625: the 64 x 32 icon is drawn 36 x 18, centred in the face and
    // moved by (-1, -1) raised or (+1, +1) sunken.
    const sf::Texture icon = solid(64, 32, sf::Color::Red);
    CButton button;
    button.setPosition({20, 10});
    button.setSize({40, 30});
    button.setIcon(&icon);
    // Left is 20 + 2 + (40 - 36) / 2 - 1 = 23 and top is 10 + 2 + (30 - 18) / 2 - 1 = 17.
    EXPECT_EQ(colorBounds(drawn(button), sf::Color::Red), sf::IntRect(23, 17, 36, 18));

    // The latched look wins even while disabled.
    button.setLatched(true);
    button.setEnabled(false);
    // The shift changes from -1 to +1, so the icon moves by 2 in both directions.
    EXPECT_EQ(colorBounds(drawn(button), sf::Color::Red), sf::IntRect(25, 19, 36, 18));

    // A small icon keeps its size.
    const sf::Texture small = solid(8, 6, sf::Color::Red);
    button.setLatched(false);
    button.setIcon(&small);
    // Raised again, at 20 + 2 + (40 - 8) / 2 - 1 = 37 and 10 + 2 + (30 - 6) / 2 - 1 = 23. The
    // button is still disabled, which does not affect the icon's place.
    EXPECT_EQ(colorBounds(drawn(button), sf::Color::Red), sf::IntRect(37, 23, 8, 6));
}

TEST_F(ButtonDrawTest, CaptionSitsBesideTheIcon)
{
    const sf::Texture icon = solid(20, 20, sf::Color::Red);
    CButton button;
    button.setPosition({10, 10});
    button.setSize({140, 50});
    button.setCaption(L"Go");
    button.color().set(sf::Color::Green);
    // Measured without an icon first, as the reference for how far the caption moves.
    const sf::IntRect withoutIcon = colorBounds(drawn(button), sf::Color::Green);
    button.setIcon(&icon);
    const sf::Image image = drawn(button);
    const sf::IntRect caption = colorBounds(image, sf::Color::Green);
    const sf::IntRect iconBox = colorBounds(image, sf::Color::Red);
    // The caption moves right by half the icon's width and the icon goes to its left, centred
    // vertically: 10 + 2 + (50 - 20) / 2 - 1.
    EXPECT_EQ(caption.left, withoutIcon.left + 10);
    EXPECT_EQ(caption.top, withoutIcon.top);
    // Only a lower bound on the distance, since the exact gap depends on the glyphs' own margins.
    EXPECT_LT(iconBox.left + 10, caption.left);
    EXPECT_EQ(iconBox.top, 26);
    EXPECT_EQ(iconBox.width, 20);
}

namespace {

// Where a button's caption ink lies: every pixel that neither the background, the button's
// face and edges nor a red icon explain.
sf::IntRect captionInk(const sf::Image& image)
{
    // Works by exclusion, so blended glyph edges and the grey of a disabled caption count as ink
    // too. A caption in one of the excluded colours would not be seen.
    return zelmo::test::boundsWhere(image, [](sf::Color c) {
        return c != kBackground && c != kFace && c != sf::Color::White && c != kDark && c != kShadow &&
               c != sf::Color::Red;
    });
}

// The face that the look's edges leave free: from (x + 1, y + 1) to (x + w - 2, y + h - 2)
// raised, one pixel further right and down sunken.
sf::IntRect freeFace(const CButton& button, bool sunken)
{
    const sf::FloatRect r = button.getRect();
    const int shift = sunken ? 1 : 0;
    // A raised button at (10, 10) of 260 x 60 leaves (11, 11) with 258 x 58; sunken it starts at
    // (12, 12).
    return sf::IntRect(static_cast<int>(r.left) + 1 + shift, static_cast<int>(r.top) + 1 + shift,
                       static_cast<int>(r.width) - 2, static_cast<int>(r.height) - 2);
}

// Touching edges count as inside. A zero-sized inner rectangle can pass as well, so the tests also
// expect the ink to have a width.
bool contains(const sf::IntRect& outer, const sf::IntRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

}  // namespace

TEST_F(ButtonDrawTest, CaptionShrinksOnlyAsFarAsItsButtonNeeds)
{
    // The fixture's 160 x 70 target is too small for the 420-pixel reference button, so a larger
    // one replaces it.
    ASSERT_TRUE(m_target.create(420, 80));
    const std::wstring caption = L"Łańcuchowa wieża laserowa\nKoszt: 90$";
    // The caption's ink width at each size, drawn in a button far wider than it.
    std::vector<int> inkWidth(15, 0);
    for (unsigned size = 1; size <= 14; ++size) {
        CButton wide;
        wide.setPosition({0, 5});
        wide.setSize({420, 70});
        wide.setCaption(caption);
        wide.characterSize().set(size);
        inkWidth[size] = captionInk(drawn(wide)).width;
        // If the reference button had shrunk its caption, the width just stored would belong to
        // another size.
        ASSERT_EQ(wide.captionSize(), size);
    }

    const struct
    {
        const char* name;
        bool enabled;
        bool latched;
    } looks[] = {{"raised", true, false}, {"sunken", true, true}, {"disabled", false, false}};
    // Starts at the designed size, the largest a caption may have.
    unsigned previous = 14;
    // 21 widths from 260 down to 120, from roomy to tight.
    for (int width = 260; width >= 120; width -= 7) {
        SCOPED_TRACE(width);
        unsigned chosen = 0;
        for (const auto& look : looks) {
            SCOPED_TRACE(look.name);
            CButton button;
            button.setPosition({10, 10});
            button.setSize({static_cast<float>(width), 60});
            button.setCaption(caption);
            button.setEnabled(look.enabled);
            button.setLatched(look.latched);
            const sf::IntRect ink = captionInk(drawn(button));
            EXPECT_GT(ink.width, 0);
            // The looks shift the free face by a pixel, so the caption has to fit in each of them.
            EXPECT_TRUE(contains(freeFace(button, look.latched), ink))
                << ink.left << "," << ink.top << " " << ink.width << "x" << ink.height;
            chosen = button.captionSize();
        }
        // These two stop the test on an odd size, because chosen is used as an index into inkWidth
        // below.
        ASSERT_GE(chosen, 1u);
        ASSERT_LE(chosen, 14u);
        EXPECT_LE(chosen, previous) << "a narrower button got a larger caption";
        previous = chosen;
        // Room to spare keeps the designed size.
        if (inkWidth[14] + 10 <= width) {
            EXPECT_EQ(chosen, 14u);
        }
        // One size up would not fit the face (w - 2 columns), allowing a column on each side
        // for centring to whole pixels.
        if (chosen < 14) {
            // For width 120 the face has 118 columns, less 2 for centring: the next larger size
            // must have ink wider than 116, or the caption shrank too far.
            EXPECT_GT(inkWidth[chosen + 1], width - 2 - 2);
        }
    }
    // Makes sure the loop reached widths where shrinking is needed; otherwise the checks for
    // smaller sizes would never have run.
    EXPECT_LT(previous, 14u) << "the narrowest buttons should have shrunk the caption";
}

TEST_F(ButtonDrawTest, CaptionFitsTheHeightAndBesideAnIcon)
{
    const sf::Texture icon = solid(20, 20, sf::Color::Red);
    const struct
    {
        const char* name;
        sf::Vector2f size;
        bool withIcon;
        unsigned expected;  // 0: smaller than the designed 24
    } cases[] = {
        {"room to spare", {140, 50}, false, 24},
        {"too low for the designed size", {140, 16}, false, 0},
        {"too narrow beside the icon", {56, 50}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CButton button;
        button.setPosition({10, 10});
        // The height of 16 and the width of 56 each force shrinking in one direction only, while
        // the other leaves room.
        button.setSize(c.size);
        button.setCaption(L"Gęś");
        button.characterSize().set(24);
        // A null icon means none, so the caption has the whole face.
        button.setIcon(c.withIcon ? &icon : nullptr);
        const sf::IntRect ink = captionInk(drawn(button));
        EXPECT_GT(ink.width, 0);
        // The red icon is left out of the ink, so this measures the caption alone.
        EXPECT_TRUE(contains(freeFace(button, false), ink))
            << ink.left << "," << ink.top << " " << ink.width << "x" << ink.height;
        if (c.expected != 0) {
            EXPECT_EQ(button.captionSize(), c.expected);
        } else {
            // An expected 0 stands for any size below 24, because the exact one depends on the
            // font's metrics.
            EXPECT_LT(button.captionSize(), 24u);
            EXPECT_GT(button.captionSize(), 0u);
        }
    }
}

TEST_F(ButtonDrawTest, CaptionThatFitsNowhereKeepsItsDesignedSize)
{
    // Narrower than any letter: shrinking would only make it unreadable.
    CButton button;
    button.setPosition({10, 10});
    // After the edges only 2 columns of face are left.
    button.setSize({4, 40});
    button.setCaption(L"Wieża");
    // Drawn for its effect on the caption size; the image is not needed.
    drawn(button);
    EXPECT_EQ(button.captionSize(), 14u);

    // An empty caption fits any button.
    button.setCaption(L"");
    drawn(button);
    EXPECT_EQ(button.captionSize(), 14u);

    // A caption set later is measured again.
    button.setSize({60, 40});
    button.setCaption(L"Wieża laserowa dalekiego zasięgu");
    drawn(button);
    // Wide enough for letters now, but not for this caption at 14, so shrinking applies again.
    EXPECT_LT(button.captionSize(), 14u);
    button.setCaption(L"Go");
    drawn(button);
    // The size returns to 14, so each caption is fitted from the designed size and not from the
    // last shrunken one.
    EXPECT_EQ(button.captionSize(), 14u);
}
