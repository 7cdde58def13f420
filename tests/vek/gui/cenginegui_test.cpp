/*
 * Runs the GUI root's main loop on a real window and checks the order in which it calls its
 * current form. A recording form writes each call into a log shared by the test, and hooks on that
 * form resize the window, switch forms or end the loop from inside a frame. Since run blocks until
 * the loop ends, hooks must be set beforehand, and one of them has to bring about the end.
 * Afterwards the log is compared with the expected order, and in some tests the pixels on screen
 * as well.
 */
#include "support/xwindow.hpp"
#include "vek/gui/cenginegui.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using vek::gui::CEngineGUI;
using vek::gui::TForm;
using zelmo::test::waitForPixel;

namespace {

using Log = std::vector<std::string>;

// A resize carries its size in the name, so a test can tell the one it asked for from another.
std::string eventName(const sf::Event& e)
{
    switch (e.type) {
    case sf::Event::KeyPressed:
        return "key";
    case sf::Event::TextEntered:
        return "text";
    case sf::Event::Resized:
        // The window's first configuration may also arrive as a Resized event.
        return "resized:" + std::to_string(e.size.width) + "x" + std::to_string(e.size.height);
    default:
        return "other";
    }
}

// Records every call the root makes; hooks act at chosen calls.
class RecordingForm : public TForm
{
public:
    // The log is held by reference so that two forms can write into one list and show how their
    // calls interleave. It has to outlive the form.
    RecordingForm(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    void onShow() override { note("show"); }
    void onHide() override { note("hide"); }
    void onFrameBegin() override
    {
        // Counted before the hook runs, so a hook sees 1 during the first frame.
        ++frames;
        note("begin");
        if (atFrameBegin) {
            atFrameBegin(*this);
        }
    }
    bool onEvent(const sf::Event& event) override
    {
        note("event:" + eventName(event));
        // Without a hook the form answers true to every event.
        return atEvent ? atEvent(*this, event) : true;
    }
    void onFrameEnd() override
    {
        note("end");
        if (atFrameEnd) {
            atFrameEnd(*this);
        }
    }
    void render(sf::RenderWindow& window) override
    {
        note("render");
        // The form only fills the window and never calls display, so a colour seen on screen shows
        // that the loop presented it. The short sleep keeps a run that lasts until the time limit
        // from flooding the log.
        window.clear(clearColor);
        sf::sleep(sf::milliseconds(1));
    }

    int frames = 0;
    sf::Color clearColor = sf::Color::Black;
    // These may stay empty; each is tested before it is called.
    std::function<void(RecordingForm&)> atFrameBegin;
    std::function<bool(RecordingForm&, const sf::Event&)> atEvent;
    std::function<void(RecordingForm&)> atFrameEnd;

private:
    void note(const std::string& call) { m_log.push_back(m_name + "." + call); }

    Log& m_log;
    std::string m_name;
};

class EngineGuiTest : public testing::Test
{
protected:
    EngineGuiTest() : window(sf::VideoMode(320, 200), "engine gui"), gui(&window) {}

    // Tests running beside this one share the display and open their windows centred on it; a
    // window on top of this one would hide what it presents from the screenshots. The strip
    // along the top is left to the tests that take screenshots, one slot each.
    void moveToScreenshotSlot(int slot) { window.setPosition({slot * 400, 0}); }

    // Ends the loop once the form has seen an event of that kind and run the given number of
    // frames, or after two seconds.
    void endAfter(RecordingForm& form, const std::string& kind, int minFrames = 1)
    {
        // The clock starts here, not at run, and the hook keeps its own copy. The time limit only
        // stops the loop; the missing event is left for the test's checks to report. The search
        // covers the whole log and expects the form to be named "f", so a log used for several
        // runs must be cleared in between.
        sf::Clock clock;
        form.atFrameEnd = [this, kind, clock, minFrames](RecordingForm& f) {
            const bool seen = std::find(log.begin(), log.end(), "f.event:" + kind) != log.end();
            if ((seen && f.frames >= minFrames) || clock.getElapsedTime() > sf::seconds(2)) {
                gui.setNextForm(nullptr);
            }
        };
    }

    // The server answers with a real Resized event, polled in one of the next frames.
    void requestResize(RecordingForm& form) { requestResize(form, kResized); }
    void requestResize(RecordingForm& form, sf::Vector2u size)
    {
        // This takes the form's atFrameBegin hook, so a test that needs that hook for itself must
        // call setSize on its own. Asking in frame 1 only keeps it to a single request.
        form.atFrameBegin = [this, size](RecordingForm& f) {
            if (f.frames == 1) {
                window.setSize(size);
            }
        };
    }

    // Must spell the size in kResized the way eventName does, or the tests would wait for an event
    // that never matches.
    static constexpr const char* kResizedEvent = "resized:330x210";
    const sf::Vector2u kResized{330, 210};

    std::size_t count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }

    // The window is declared before the gui, which is given its address: it is built first and
    // destroyed last.
    sf::RenderWindow window;
    CEngineGUI gui;
    Log log;
};

// Every frame reads begin, events, end, render; the whole run is show, frames, hide.
void expectWellFormed(const Log& log, const std::string& prefix, bool shown)
{
    // A failed ASSERT leaves only this function, so the calling test goes on with its remaining
    // checks.
    ASSERT_GE(log.size(), 2u);
    std::size_t i = 0;
    if (shown) {
        ASSERT_EQ(log[i++], prefix + "show");
    }
    // Each pass consumes one frame and stops at the first entry that is not a begin. For show,
    // begin, end, render, hide the index goes from 1 to 4, and the hide then takes it to 5, the
    // size of the log.
    while (i < log.size() && log[i] == prefix + "begin") {
        ++i;
        while (i < log.size() && log[i].rfind(prefix + "event:", 0) == 0) {
            ++i;
        }
        // Two more entries are read below, so both must exist.
        ASSERT_LT(i + 1, log.size());
        ASSERT_EQ(log[i++], prefix + "end");
        ASSERT_EQ(log[i++], prefix + "render");
    }
    if (shown) {
        ASSERT_LT(i, log.size());
        ASSERT_EQ(log[i++], prefix + "hide");
    }
    // An entry left over is a call out of order, such as an event after the end of a frame.
    EXPECT_EQ(i, log.size()) << "unexpected call " << (i < log.size() ? log[i] : "");
}

}  // namespace

TEST_F(EngineGuiTest, FramesRunInOrderAndEachIsPresented)
{
    moveToScreenshotSlot(0);
    RecordingForm form(log, "f");
    gui.addForm("GAME", &form);
    form.clearColor = sf::Color::Red;
    sf::Color presentedAtFrameTwo;
    form.atFrameBegin = [&](RecordingForm& f) {
        if (f.frames == 1) {
            EXPECT_TRUE(gui.isRunning());
            window.setSize(kResized);
        }
        // Frame two has not rendered yet at this point, so red on the screen can only come from
        // frame one. From here on the form renders green.
        if (f.frames == 2) {
            if (zelmo::test::kCanGrabWindows) {
                presentedAtFrameTwo = waitForPixel(window.getSystemHandle(), 10, 10, sf::Color::Red);
            }
            f.clearColor = sf::Color::Green;
        }
    };
    // This sets only atFrameEnd and leaves the hook above in place. At least three frames make
    // sure that green has been rendered before the loop ends.
    endAfter(form, kResizedEvent, 3);

    gui.run("GAME");

    EXPECT_FALSE(gui.isRunning());
    expectWellFormed(log, "f.", true);
    EXPECT_EQ(count(std::string("f.event:") + kResizedEvent), 1u);
    EXPECT_GE(form.frames, 3);
    if (zelmo::test::kCanGrabWindows) {
        EXPECT_EQ(presentedAtFrameTwo, sf::Color::Red) << "frame one's render was presented before frame two";
        EXPECT_EQ(waitForPixel(window.getSystemHandle(), 10, 10, sf::Color::Green), sf::Color::Green)
            << "the last frame was presented before run returned";
    }
}

TEST_F(EngineGuiTest, EndRequestedDuringAnEventStillFinishesTheFrame)
{
    moveToScreenshotSlot(1);
    RecordingForm form(log, "f");
    requestResize(form);
    sf::Clock clock;
    form.atFrameEnd = [&](RecordingForm&) {
        if (clock.getElapsedTime() > sf::seconds(2)) {
            gui.setNextForm(nullptr);  // the event never came: stop, the checks below fail
        }
    };
    form.atEvent = [&](RecordingForm&, const sf::Event& e) {
        // The size is compared too, because the window's first configuration may arrive as a
        // Resized event with another size.
        if (e.type == sf::Event::Resized && sf::Vector2u(e.size.width, e.size.height) == kResized) {
            gui.setNextForm(nullptr);
        }
        return true;
    };
    form.clearColor = sf::Color::Blue;
    gui.run(&form);

    const auto request = std::find(log.begin(), log.end(), std::string("f.event:") + kResizedEvent);
    ASSERT_NE(request, log.end());
    // After the request: the rest of the frame's events, then its end, render and the hide.
    Log tail(request + 1, log.end());
    // More events may follow the request in the same frame, and how many depends on the window
    // system, so they are dropped before comparing.
    tail.erase(std::remove_if(tail.begin(), tail.end(),
                              [](const std::string& s) { return s.rfind("f.event:", 0) == 0; }),
               tail.end());
    // A second begin here would mean that the loop ran another frame after the request.
    EXPECT_EQ(tail, (Log{"f.end", "f.render", "f.hide"}));
    expectWellFormed(log, "f.", true);
    if (zelmo::test::kCanGrabWindows) {
        EXPECT_EQ(waitForPixel(window.getSystemHandle(), 10, 10, sf::Color::Blue), sf::Color::Blue)
            << "the window was presented once more";
    }
}

TEST_F(EngineGuiTest, EnabledAndVisibleDecideShowHideAndEvents)
{
    // Each case asks for a size of its own, so that its Resized event cannot be one left over
    // from the case before; the cases that take no events run to the time limit, by which the
    // server's answer has long been polled and dropped.
    const struct
    {
        const char* label;
        bool enabled;
        bool visible;
        bool shown;
        bool events;
    } cases[] = {
        {"disabled: frames only", false, true, false, false},
        {"invisible: shown, no events", true, false, true, false},
        {"visible and enabled: everything", true, true, true, true},
    };
    // The cases ask for widths of 330, 340 and 350.
    unsigned width = kResized.x;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // endAfter and the counts below search the whole log, so entries from the case before
        // would end or spoil this one.
        log.clear();
        RecordingForm form(log, "f");
        form.setEnabled(c.enabled);
        form.setVisible(c.visible);
        const sf::Vector2u size(width, kResized.y);
        width += 10;
        requestResize(form, size);
        const std::string resized = "resized:" + std::to_string(size.x) + "x" + std::to_string(size.y);
        // Where the form gets no events this name never enters the log, and the run lasts the full
        // two seconds.
        endAfter(form, resized);
        gui.run(&form);

        expectWellFormed(log, "f.", c.shown);
        EXPECT_EQ(count("f.show"), c.shown ? 1u : 0u);
        EXPECT_EQ(count("f.hide"), c.shown ? 1u : 0u);
        EXPECT_EQ(count("f.event:" + resized), c.events ? 1u : 0u);
        if (!c.events) {
            // Not only the resize but events of any kind must stay away.
            EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                    [](const std::string& s) { return s.rfind("f.event:", 0) == 0; }),
                      0);
            EXPECT_GT(form.frames, 1) << "frames go on without events";
        }
        EXPECT_EQ(window.getSize(), size);
    }
}

TEST_F(EngineGuiTest, FormsSwitchBetweenFrames)
{
    RecordingForm first(log, "a");
    RecordingForm second(log, "b");
    // The switch is asked for before the form's render, yet the expected log still has a.render
    // and a.hide ahead of b.show: the current frame is finished first.
    first.atFrameEnd = [&](RecordingForm&) {
        gui.setNextForm(&second);
    };
    second.atFrameBegin = [&](RecordingForm& f) {
        // Ending at the start of frame two still lets that frame run its end and render, which is
        // why b appears with two full frames.
        if (f.frames == 2) {
            gui.setNextForm(nullptr);
        }
    };
    second.atEvent = [](RecordingForm&, const sf::Event&) {
        return true;
    };
    gui.run(&first);
    // Events are left out because the window system decides when they come.
    Log calls;
    std::copy_if(log.begin(), log.end(), std::back_inserter(calls),
                 [](const std::string& s) { return s.find(".event:") == std::string::npos; });
    EXPECT_EQ(calls, (Log{"a.show", "a.begin", "a.end", "a.render", "a.hide", "b.show", "b.begin", "b.end",
                          "b.render", "b.begin", "b.end", "b.render", "b.hide"}));
}

TEST_F(EngineGuiTest, ClosedWindowEndsTheLoop)
{
    RecordingForm form(log, "f");
    // No next form is set here, so the closed window alone must end the loop. The render and the
    // hide still follow, but no second frame begins.
    form.atFrameEnd = [&](RecordingForm&) {
        window.close();
    };
    gui.run(&form);
    Log calls;
    std::copy_if(log.begin(), log.end(), std::back_inserter(calls),
                 [](const std::string& s) { return s.find(".event:") == std::string::npos; });
    EXPECT_EQ(calls, (Log{"f.show", "f.begin", "f.end", "f.render", "f.hide"}));
}

TEST_F(EngineGuiTest, NullOrUnknownFormReturnsAtOnce)
{
    RecordingForm form(log, "f");
    // A form is registered so that the unknown name fails by lookup and not because the table is
    // empty.
    gui.addForm("GAME", &form);
    gui.run(nullptr);
    gui.run("NOPE");
    // An empty log means that not even onShow was called.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(gui.isRunning());
}

TEST_F(EngineGuiTest, FormTableReplacesByName)
{
    RecordingForm first(log, "a");
    RecordingForm second(log, "b");
    EXPECT_EQ(gui.getForm("GAME"), nullptr);
    gui.addForm("GAME", &first);
    gui.addForm("GAME", &second);
    // One form may stand under two names, and replacing it under GAME leaves HELP alone.
    gui.addForm("HELP", &first);
    EXPECT_EQ(gui.getForm("GAME"), &second);
    EXPECT_EQ(gui.getForm("HELP"), &first);
    // Names are matched with their case, and a name not in the table gives null.
    EXPECT_EQ(gui.getForm("game"), nullptr);
}
