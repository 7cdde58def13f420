#include "vek/gui/drawcontext.hpp"
#include "vek/gui/mousestate.hpp"
#include "vek/wrp/cursor.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Sleep.hpp>

#include <cstdint>
#include <memory>
#include <vector>

using vek::gui::MouseState;

namespace {

// Drives a MouseState without a pointer: polled buttons, the clock and the cursor are ours.
class MouseStateTest : public testing::Test
{
protected:
    MouseStateTest() { rebuild(nullptr); }

    void rebuild(vek::gui::DrawContext* context, sf::Vector2i clientOrigin = {0, 0})
    {
        MouseState::Sources sources;
        sources.isButtonPressed = [this](sf::Mouse::Button b) {
            return m_down[b];
        };
        sources.clock = [this] {
            return m_nowMicros;
        };
        sources.cursor = [] {
            return sf::Vector2i(5, 6);
        };
        m_clientOrigin = clientOrigin;
        sources.screenToClient = [this](const sf::Vector2i& p) {
            ++m_conversions;
            return p - m_clientOrigin;
        };
        m_mouse = std::make_unique<MouseState>(context, sources);
    }

    void frame(std::int64_t atMillis, sf::Vector2i cursor = {0, 0})
    {
        m_nowMicros = atMillis * 1000;
        m_mouse->update(cursor);
    }

    void event(sf::Event::EventType type, sf::Mouse::Button button)
    {
        sf::Event e;
        e.type = type;
        e.mouseButton.button = button;
        e.mouseButton.x = 0;
        e.mouseButton.y = 0;
        EXPECT_TRUE(m_mouse->onEvent(e));
    }

    void wheel(int delta)
    {
        sf::Event e;
        e.type = sf::Event::MouseWheelMoved;
        e.mouseWheel.delta = delta;
        e.mouseWheel.x = 0;
        e.mouseWheel.y = 0;
        EXPECT_TRUE(m_mouse->onEvent(e));
    }

    // The button goes down at pressMs and up at releaseMs, each event handed over when it
    // happens and each followed by a frame at once.
    void pressAndRelease(sf::Mouse::Button b, std::int64_t pressMs, std::int64_t releaseMs)
    {
        m_nowMicros = pressMs * 1000;
        event(sf::Event::MouseButtonPressed, b);
        m_down[b] = true;
        frame(pressMs);
        m_nowMicros = releaseMs * 1000;
        event(sf::Event::MouseButtonReleased, b);
        m_down[b] = false;
        frame(releaseMs);
    }

    bool m_down[sf::Mouse::ButtonCount] = {};
    std::int64_t m_nowMicros = 0;
    sf::Vector2i m_clientOrigin;
    int m_conversions = 0;
    std::unique_ptr<MouseState> m_mouse;
};

void expectNear(sf::Vector2f actual, sf::Vector2f expected)
{
    // The view's float matrices leave a few ulps.
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

// Frames poll 300 ms apart; each event is handed over at the time it happened. The click time
// is measured between the events, however the polls fall around them.
TEST_F(MouseStateTest, ClickTimeIsMeasuredBetweenTheEventsNotThePolls)
{
    const struct
    {
        const char* name;
        std::int64_t pressMs;
        std::int64_t releaseMs;
        bool click;
    } cases[] = {
        {"150 ms across a poll", 1250, 1400, true},
        {"199 ms across a poll", 1250, 1449, true},
        {"200 ms across a poll", 1250, 1450, false},
        {"250 ms across a poll", 1250, 1500, false},
        {"150 ms, both between two polls", 1100, 1250, true},
        {"0 ms, both between two polls", 1100, 1100, true},
        {"250 ms, both between two polls", 1010, 1260, false},
        {"150 ms across two polls", 1299, 1449, true},
    };
    const std::int64_t polls[] = {1000, 1300, 1600, 1900, 2200};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild(nullptr);
        bool pressSent = false, releaseSent = false;
        int clicksSeen = 0;
        for (const std::int64_t poll : polls) {
            if (!pressSent && c.pressMs < poll) {
                m_nowMicros = c.pressMs * 1000;
                event(sf::Event::MouseButtonPressed, sf::Mouse::Left);
                pressSent = true;
            }
            if (!releaseSent && c.releaseMs < poll) {
                m_nowMicros = c.releaseMs * 1000;
                event(sf::Event::MouseButtonReleased, sf::Mouse::Left);
                releaseSent = true;
            }
            m_down[sf::Mouse::Left] = c.pressMs <= poll && poll < c.releaseMs;
            frame(poll);
            const bool firstPollAfterRelease = c.releaseMs < poll && poll - 300 <= c.releaseMs;
            EXPECT_EQ(m_mouse->clicked(sf::Mouse::Left), c.click && firstPollAfterRelease)
                << "at the poll at " << poll << " ms";
            clicksSeen += m_mouse->clicked(sf::Mouse::Left) ? 1 : 0;
        }
        EXPECT_EQ(clicksSeen, c.click ? 1 : 0);
    }
}

TEST_F(MouseStateTest, ReleaseWithoutItsPressIsNoClick)
{
    frame(1000);
    // The press went to another window; only the release reaches this one.
    event(sf::Event::MouseButtonReleased, sf::Mouse::Left);
    frame(1010);
    EXPECT_FALSE(m_mouse->clicked(sf::Mouse::Left));
    // A press of another button does not pair with a release of this one.
    event(sf::Event::MouseButtonPressed, sf::Mouse::Right);
    event(sf::Event::MouseButtonReleased, sf::Mouse::Left);
    frame(1020);
    EXPECT_FALSE(m_mouse->clicked(sf::Mouse::Left));
    EXPECT_FALSE(m_mouse->clicked(sf::Mouse::Right));
}

TEST_F(MouseStateTest, PressAndReleaseInsideOneFrameIsAnEdgeAndAClick)
{
    frame(1000);
    event(sf::Event::MouseButtonPressed, sf::Mouse::Right);
    event(sf::Event::MouseButtonReleased, sf::Mouse::Right);
    frame(2000);  // long after the last edge: only the two counted events make the click
    EXPECT_FALSE(m_mouse->pressed(sf::Mouse::Right));
    EXPECT_FALSE(m_mouse->released(sf::Mouse::Right));
    EXPECT_TRUE(m_mouse->clicked(sf::Mouse::Right));
    EXPECT_EQ(m_mouse->thisFrame(sf::Mouse::Right).clicks, 1);
    EXPECT_FALSE(m_mouse->clicked(sf::Mouse::Left));

    frame(2010);
    EXPECT_FALSE(m_mouse->clicked(sf::Mouse::Right)) << "the counters have rolled on";
}

TEST_F(MouseStateTest, ThreeEventsInOneFrameClickEvenWithTheButtonHeld)
{
    frame(1000);
    event(sf::Event::MouseButtonPressed, sf::Mouse::Left);
    event(sf::Event::MouseButtonReleased, sf::Mouse::Left);
    event(sf::Event::MouseButtonPressed, sf::Mouse::Left);
    m_down[sf::Mouse::Left] = true;
    frame(5000);
    EXPECT_TRUE(m_mouse->clicked(sf::Mouse::Left));
}

TEST_F(MouseStateTest, QuickClicksCountUpAndResetAfterTheClickTime)
{
    frame(1000);
    pressAndRelease(sf::Mouse::Left, 1050, 1100);
    EXPECT_EQ(m_mouse->thisFrame(sf::Mouse::Left).clicks, 1);
    pressAndRelease(sf::Mouse::Left, 1150, 1200);
    EXPECT_EQ(m_mouse->thisFrame(sf::Mouse::Left).clicks, 2);

    frame(1399);
    EXPECT_EQ(m_mouse->thisFrame(sf::Mouse::Left).clicks, 2) << "199 ms since the last edge";
    frame(1400);
    EXPECT_EQ(m_mouse->thisFrame(sf::Mouse::Left).clicks, 0) << "200 ms without an edge";

    // A slow press starts again from nothing.
    pressAndRelease(sf::Mouse::Left, 2000, 2100);
    EXPECT_EQ(m_mouse->thisFrame(sf::Mouse::Left).clicks, 1);
}

TEST_F(MouseStateTest, WheelEventsAreSummedIntoTheMiddleRecord)
{
    const struct
    {
        std::vector<int> deltas;
        int delta;
        int steps;
    } cases[] = {{{1, 1, -1}, 1, 1}, {{3, -2}, 1, 0}, {{0, 0, -4}, -4, -1}, {{}, 0, 0}};
    for (const auto& c : cases) {
        frame(1000);
        for (int d : c.deltas) {
            wheel(d);
        }
        frame(1016);
        const vek::gui::ButtonRecord& middle = m_mouse->lastFrame(sf::Mouse::Middle);
        EXPECT_EQ(middle.wheelDelta, c.delta);
        EXPECT_EQ(middle.wheelSteps, c.steps);
        EXPECT_EQ(m_mouse->thisFrame(sf::Mouse::Middle).wheelDelta, 0) << "collecting starts afresh";
        EXPECT_EQ(m_mouse->lastFrame(sf::Mouse::Left).wheelDelta, 0);
    }
}

TEST_F(MouseStateTest, ExtraButtonsShareOneRecordThatIsNeverPolled)
{
    m_down[sf::Mouse::XButton1] = true;
    m_down[sf::Mouse::XButton2] = true;
    event(sf::Event::MouseButtonPressed, sf::Mouse::XButton1);
    event(sf::Event::MouseButtonPressed, sf::Mouse::XButton2);
    event(sf::Event::MouseButtonReleased, sf::Mouse::XButton2);
    frame(1000);
    const vek::gui::ButtonRecord& extra = m_mouse->thisFrame(sf::Mouse::XButton2);
    EXPECT_EQ(&extra, &m_mouse->thisFrame(sf::Mouse::XButton1));
    EXPECT_EQ(extra.presses, 2u);
    EXPECT_EQ(extra.releases, 1u);
    EXPECT_FALSE(m_mouse->isDown(sf::Mouse::XButton1));
    EXPECT_FALSE(m_mouse->isDown(sf::Mouse::XButton2));
    EXPECT_EQ(m_mouse->thisFrame(sf::Mouse::Left).presses, 0u);
    EXPECT_EQ(m_mouse->lastFrame(sf::Mouse::Left).presses, 0u);
}

TEST_F(MouseStateTest, OnlyButtonAndWheelEventsAreCounted)
{
    sf::Event e;
    e.type = sf::Event::KeyPressed;
    EXPECT_FALSE(m_mouse->onEvent(e));
    e.type = sf::Event::MouseMoved;
    EXPECT_FALSE(m_mouse->onEvent(e));
}

TEST_F(MouseStateTest, PositionsGoThroughTheClientAreaAndTheDrawContext)
{
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(400, 300));
    vek::gui::DrawContext context(target);
    context.pendingScale() = {2, 2, 1};
    context.applyPendingScale();
    rebuild(&context, {100, 50});

    EXPECT_EQ(m_mouse->screenPosition(), sf::Vector2i(5, 6)) << "starts at the system cursor";
    EXPECT_EQ(m_mouse->previousScreenPosition(), sf::Vector2i(5, 6));

    frame(1000, {300, 250});
    expectNear(m_mouse->guiPosition(), sf::Vector2f(100, 100));
    frame(1010, {310, 270});
    EXPECT_EQ(m_mouse->screenDelta(), sf::Vector2i(10, 20));
    expectNear(m_mouse->guiDelta(), sf::Vector2f(5, 10));
    expectNear(m_mouse->previousGuiPosition(), sf::Vector2f(100, 100));

    pressAndRelease(sf::Mouse::Left, 1020, 1030);  // both edges at (0, 0) on screen
    m_down[sf::Mouse::Left] = true;
    frame(1040, {120, 90});
    EXPECT_EQ(m_mouse->thisFrame(sf::Mouse::Left).edgeScreen, sf::Vector2i(120, 90));
    expectNear(m_mouse->thisFrame(sf::Mouse::Left).edgeGui, sf::Vector2f(10, 20));
    EXPECT_EQ(m_mouse->lastFrame(sf::Mouse::Left).edgeScreen, sf::Vector2i(0, 0));
    expectNear(m_mouse->lastFrame(sf::Mouse::Left).edgeGui, sf::Vector2f(-50, -25));
}

// With the buttons and the conversion its own, the state takes no sample of the system's pointer:
// an update without a position reads the cursor source.
TEST_F(MouseStateTest, AnUpdateWithoutAPositionReadsTheCursorSource)
{
    rebuild(nullptr, {100, 50});
    frame(0, {300, 250});
    m_nowMicros = 10000;
    m_mouse->update();
    EXPECT_EQ(m_mouse->screenPosition(), sf::Vector2i(5, 6));
    EXPECT_EQ(m_mouse->previousScreenPosition(), sf::Vector2i(300, 250));
    EXPECT_EQ(m_mouse->guiPosition(), sf::Vector2f(-95, -44));
}

// The conversion to client pixels asks the window system; controls read the position many times a
// frame, and each read must not ask again.
TEST_F(MouseStateTest, TheClientAreaIsAskedForAtEachUpdateNotAtEachRead)
{
    rebuild(nullptr, {100, 50});
    frame(0, {300, 250});
    frame(10, {310, 260});
    const int afterUpdate = m_conversions;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(m_mouse->guiPosition(), sf::Vector2f(210, 210));
        EXPECT_EQ(m_mouse->previousGuiPosition(), sf::Vector2f(200, 200));
    }
    EXPECT_EQ(m_conversions, afterUpdate);

    // The window moved: the next update converts with the new origin, both positions alike.
    m_clientOrigin = {0, 0};
    EXPECT_EQ(m_mouse->guiPosition(), sf::Vector2f(210, 210)) << "until the next update";
    frame(20, {310, 260});
    EXPECT_EQ(m_conversions, afterUpdate + 2);
    EXPECT_EQ(m_mouse->guiPosition(), sf::Vector2f(310, 260));
    EXPECT_EQ(m_mouse->previousGuiPosition(), sf::Vector2f(310, 260));
    EXPECT_EQ(m_mouse->guiDelta(), sf::Vector2f(0, 0));
}

TEST(Cursor, ScreenPixelsConvertToTheWindowsClientArea)
{
    // Without a frame the window's position is that of its client area on every system (a
    // Windows frame puts the client area below the title bar).
    sf::RenderWindow window(sf::VideoMode(640, 384), "cursor", sf::Style::None);
    window.setPosition({200, 150});
    // Let the server place the window before asking where it is.
    for (int i = 0; i < 50 && window.getPosition() != sf::Vector2i(200, 150); ++i) {
        sf::Event e;
        while (window.pollEvent(e)) {
        }
        sf::sleep(sf::milliseconds(10));
    }
    sf::Mouse::setPosition({30, 40}, window);
    const sf::Vector2i screen = vek::wrp::cursorScreenPosition();
    EXPECT_EQ(screen, window.getPosition() + sf::Vector2i(30, 40));
    EXPECT_EQ(vek::wrp::screenToClient(window, screen), sf::Vector2i(30, 40));
    EXPECT_EQ(vek::wrp::screenToClient(window, screen + sf::Vector2i(-50, 7)), sf::Vector2i(-20, 47));

    // The GUI area keeps its 1280 x 768 units however large the window is.
    window.setView(sf::View(sf::FloatRect(0, 0, 1280, 768)));
    vek::gui::DrawContext context(window);
    MouseState mouse(&context);
    mouse.update(screen);
    expectNear(mouse.guiPosition(), sf::Vector2f(60, 80));

    // One sample says as much as SFML's separate reads.
    vek::wrp::PointerSample sample;
    ASSERT_TRUE(vek::wrp::samplePointer(window, sample));
    EXPECT_EQ(sample.screen, screen);
    EXPECT_EQ(sample.client, sf::Vector2i(30, 40));
    EXPECT_EQ(sample.left, sf::Mouse::isButtonPressed(sf::Mouse::Left));
    EXPECT_EQ(sample.middle, sf::Mouse::isButtonPressed(sf::Mouse::Middle));
    EXPECT_EQ(sample.right, sf::Mouse::isButtonPressed(sf::Mouse::Right));

    // A state on the system's pointer alone takes cursor and conversion from its sample, and
    // converts the previous position with the same origin.
    MouseState system(&context);
    system.update();
    EXPECT_EQ(system.screenPosition(), screen);
    expectNear(system.guiPosition(), sf::Vector2f(60, 80));
    sf::Mouse::setPosition({100, 20}, window);
    // The sample asks the X server on a connection of its own: a round trip on SFML's connection
    // first makes sure the server has moved the pointer before it is asked.
    (void)sf::Mouse::getPosition();
    system.update();
    EXPECT_EQ(system.screenDelta(), sf::Vector2i(70, -20));
    expectNear(system.guiPosition(), sf::Vector2f(200, 40));
    expectNear(system.previousGuiPosition(), sf::Vector2f(60, 80));
    EXPECT_FALSE(system.isDown(sf::Mouse::Left));

    sf::Window closed;
    EXPECT_EQ(vek::wrp::screenToClient(closed, screen), sf::Vector2i(0, 0));
    EXPECT_FALSE(vek::wrp::samplePointer(closed, sample));
}
