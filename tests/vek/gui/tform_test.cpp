#include "vek/gui/drawcontext.hpp"
#include "vek/gui/mousestate.hpp"
#include "vek/gui/tform.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using vek::gui::ClickHandler;
using vek::gui::KeyHandler;
using vek::gui::MouseState;
using vek::gui::TControl;
using vek::gui::TForm;

namespace {

using Log = std::vector<std::string>;

// A control that hits a rectangle and writes what happens to it into a shared log.
class Probe : public TControl
{
public:
    Probe(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    bool contains(const sf::Vector2f& p) const override { return getRect().contains(p); }
    bool onEvent(const sf::Event& e) override
    {
        note("event");
        return TControl::onEvent(e);
    }
    void onShow() override
    {
        note("show");
        TControl::onShow();
    }
    void draw(vek::gui::DrawContext&) override { note("draw"); }
    bool onKeyPressed(const sf::Event::KeyEvent& key) override
    {
        note("key");
        return TControl::onKeyPressed(key);
    }
    bool onTextEntered(const sf::Event::TextEvent&) override
    {
        note("text");
        return takesText;
    }
    void onMouseEnter() override { note("enter"); }
    void onMouseLeave() override { note("leave"); }
    void onMouseUpdate(const MouseState& mouse) override
    {
        note("mouse");
        TControl::onMouseUpdate(mouse);
    }
    void setSize(const sf::Vector2f& size) override
    {
        note("size");
        TControl::setSize(size);
    }

    // A member-function handler as owners register them.
    bool consumeKey(const sf::Event::KeyEvent& key)
    {
        note("handler");
        return key.code == sf::Keyboard::A;
    }

    bool takesText = false;

private:
    void note(const std::string& what) { m_log.push_back(m_name + "." + what); }

    Log& m_log;
    std::string m_name;
};

class PlainForm : public TForm
{
public:
    void render(sf::RenderWindow&) override {}
    bool formKey(const sf::Event::KeyEvent&)
    {
        ++formKeys;
        return true;
    }
    int formKeys = 0;
};

class AnotherControl : public TControl
{};

sf::Event keyEvent(sf::Keyboard::Key code)
{
    sf::Event e;
    e.type = sf::Event::KeyPressed;
    e.key = sf::Event::KeyEvent{code, false, false, false, false};
    return e;
}

sf::Event textEvent()
{
    sf::Event e;
    e.type = sf::Event::TextEntered;
    e.text.unicode = 'z';
    return e;
}

class FormTest : public testing::Test
{
protected:
    FormTest() : a(log, "a"), b(log, "b"), c(log, "c")
    {
        for (Probe* p : {&a, &b, &c}) {
            form.addControl(p);
        }
    }

    std::unique_ptr<MouseState> mouseAt(sf::Vector2f gui)
    {
        MouseState::Sources sources;
        sources.isButtonPressed = [](sf::Mouse::Button) {
            return false;
        };
        sources.clock = [] {
            return std::int64_t(0);
        };
        sources.cursor = [] {
            return sf::Vector2i(0, 0);
        };
        sources.screenToClient = [](const sf::Vector2i& p) {
            return p;
        };
        auto mouse = std::make_unique<MouseState>(nullptr, sources);
        mouse->update(sf::Vector2i(static_cast<int>(gui.x), static_cast<int>(gui.y)));
        return mouse;
    }

    Log log;
    PlainForm form;
    Probe a, b, c;
};

}  // namespace

TEST(TypeIds, ClassesHaveTheirOwnAndSubclassesInheritThem)
{
    PlainForm form;
    AnotherControl control;
    EXPECT_GT(TControl::classTypeId(), 0);
    EXPECT_NE(TControl::classTypeId(), TForm::classTypeId());
    EXPECT_EQ(form.getTypeId(), TForm::classTypeId());
    EXPECT_EQ(control.getTypeId(), TControl::classTypeId());
}

TEST_F(FormTest, KeyGoesToTheFirstTakingChildAndStopsThere)
{
    a.keyPressedEvent->push_back(KeyHandler(&a, &Probe::consumeKey));
    b.keyPressedEvent->push_back(KeyHandler(&b, &Probe::consumeKey));
    c.keyPressedEvent->push_back(KeyHandler(&c, &Probe::consumeKey));
    form.keyPressedEvent->push_back(KeyHandler(&form, &PlainForm::formKey));
    a.setVisible(false);

    EXPECT_TRUE(form.onEvent(keyEvent(sf::Keyboard::A)));
    EXPECT_EQ(log, (Log{"b.key", "b.handler"})) << "invisible a is skipped, c is never asked";
    EXPECT_EQ(form.formKeys, 0);

    log.clear();
    b.setEnabled(false);
    EXPECT_TRUE(form.onEvent(keyEvent(sf::Keyboard::B)));
    EXPECT_EQ(log, (Log{"c.key", "c.handler"})) << "no child takes B, so the form's own handler decides";
    EXPECT_EQ(form.formKeys, 1);
}

TEST_F(FormTest, KeyHandlersRunInOrderUntilOneReturnsTrue)
{
    std::vector<int> calls;
    auto handler = [&calls](int id, bool result) {
        return KeyHandler([&calls, id, result](const sf::Event::KeyEvent&) {
            calls.push_back(id);
            return result;
        });
    };
    a.keyPressedEvent->push_back(handler(1, false));
    a.keyPressedEvent->push_back(handler(2, true));
    a.keyPressedEvent->push_back(handler(3, true));
    EXPECT_TRUE(a.onKeyPressed(keyEvent(sf::Keyboard::Q).key));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    EXPECT_FALSE(b.onKeyPressed(keyEvent(sf::Keyboard::Q).key)) << "no handlers";
    a.setEnabled(false);
    calls.clear();
    EXPECT_FALSE(a.onKeyPressed(keyEvent(sf::Keyboard::Q).key));
    EXPECT_TRUE(calls.empty());
}

TEST_F(FormTest, TextGoesToChildrenOnlyNeverToTheFormsHandlers)
{
    form.keyPressedEvent->push_back(KeyHandler(&form, &PlainForm::formKey));
    b.setVisible(false);
    EXPECT_FALSE(form.onEvent(textEvent()));
    EXPECT_EQ(log, (Log{"a.text", "c.text"}));
    EXPECT_EQ(form.formKeys, 0);

    log.clear();
    a.takesText = true;
    EXPECT_TRUE(form.onEvent(textEvent()));
    EXPECT_EQ(log, (Log{"a.text"}));
}

TEST_F(FormTest, OverlaysSeeEveryEventFirstAndChildrenNoMouseEvents)
{
    Probe overlay(log, "o");
    Probe hidden(log, "h");
    hidden.setVisible(false);
    form.setPendingOverlay(&hidden);
    form.onFrameEnd();
    form.setPendingOverlay(&overlay);
    form.onFrameEnd();

    sf::Event press;
    press.type = sf::Event::MouseButtonPressed;
    press.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, 1, 1};
    EXPECT_FALSE(form.onEvent(press));
    EXPECT_EQ(log, (Log{"o.event"})) << "only the visible overlay; children get no mouse events";

    log.clear();
    overlay.keyPressedEvent->push_back(KeyHandler(&overlay, &Probe::consumeKey));
    EXPECT_TRUE(form.onEvent(keyEvent(sf::Keyboard::A)));
    EXPECT_EQ(log, (Log{"o.event", "o.key", "o.handler"}));
}

TEST_F(FormTest, PendingOverlayMovesOnceAndIsActivated)
{
    Probe overlay(log, "o");
    form.setPendingOverlay(&overlay);
    EXPECT_TRUE(form.overlays().empty()) << "only at the end of the frame";
    form.onFrameEnd();
    form.onFrameEnd();
    EXPECT_EQ(form.overlays(), (std::vector<TControl*>{&overlay}));
    EXPECT_TRUE(overlay.isActive());

    Probe disabled(log, "d");
    disabled.setEnabled(false);
    form.setPendingOverlay(&disabled);
    form.onFrameEnd();
    EXPECT_FALSE(disabled.isActive());
    EXPECT_EQ(form.overlays().size(), 2u);
}

TEST_F(FormTest, DrawsVisibleChildrenInListOrder)
{
    b.setVisible(false);
    c.setEnabled(false);
    Probe overlay(log, "o");
    form.setPendingOverlay(&overlay);
    form.onFrameEnd();
    log.clear();
    sf::RenderTexture target;
    ASSERT_TRUE(target.create(4, 4));
    vek::gui::DrawContext context(target);
    form.draw(context);
    EXPECT_EQ(log, (Log{"a.draw", "c.draw"}));
}

TEST_F(FormTest, RemoveControlMovesTheLastChildIntoTheGap)
{
    Probe d(log, "d");
    form.addControl(&d);
    form.removeControl(&b);
    EXPECT_EQ(form.controls(), (std::vector<TControl*>{&a, &d, &c}));
    EXPECT_EQ(b.getParent(), nullptr);

    form.removeControl(&c);  // the last one
    EXPECT_EQ(form.controls(), (std::vector<TControl*>{&a, &d}));
    form.removeControl(nullptr);
    form.removeControl(&b);  // not listed: only its parent is cleared
    EXPECT_EQ(form.controls(), (std::vector<TControl*>{&a, &d}));
}

TEST_F(FormTest, AddControlKeepsOneEntryAndSetsTheParent)
{
    EXPECT_EQ(a.getParent(), &form);
    PlainForm other;
    other.addControl(&a);
    EXPECT_EQ(a.getParent(), &other);
    form.addControl(&a);
    form.addControl(nullptr);
    EXPECT_EQ(form.controls(), (std::vector<TControl*>{&a, &b, &c}));
    EXPECT_EQ(a.getParent(), &form) << "re-adding a listed control sets its parent again";

    form.clearControls();
    EXPECT_TRUE(form.controls().empty());
    EXPECT_EQ(b.getParent(), &form);
}

TEST_F(FormTest, HoverEntersOnceAndLeavesOnce)
{
    a.setPosition({10, 10});
    a.setSize({20, 20});
    b.setVisible(false);  // still tracked
    c.setEnabled(false);  // not tracked
    for (Probe* p : {&b, &c}) {
        p->setPosition({10, 10});
        p->setSize({20, 20});
    }
    log.clear();

    form.updateMouse(*mouseAt({15, 15}));
    form.updateMouse(*mouseAt({16, 16}));
    EXPECT_EQ(log, (Log{"a.mouse", "a.enter", "b.mouse", "b.enter", "a.mouse", "b.mouse"}));
    EXPECT_TRUE(a.isHovered());
    EXPECT_FALSE(c.isHovered());

    log.clear();
    form.updateMouse(*mouseAt({40, 40}));
    EXPECT_EQ(log, (Log{"a.mouse", "a.leave", "b.mouse", "b.leave"}));
    EXPECT_FALSE(form.isHovered()) << "a plain form is never hit";
}

TEST_F(FormTest, ClickRunsHandlersInOrderWithTheirArgumentsUntilOneIsTrue)
{
    struct Owner
    {
        std::vector<int> seen;
        bool record(int value)
        {
            seen.push_back(value);
            return value == 20;
        }
    } owner;
    a.clickEvent->push_back(ClickHandler(&owner, &Owner::record, 10));
    a.clickEvent->push_back(ClickHandler(&owner, &Owner::record, 20));
    a.clickEvent->push_back(ClickHandler(&owner, &Owner::record, 30));
    a.click();
    EXPECT_EQ(owner.seen, (std::vector<int>{10, 20}));

    for (auto state : {+[](TControl& t) { t.setVisible(false); },
                       +[](TControl& t) {
                           t.setEnabled(false);
                       }}) {
        Probe p(log, "p");
        p.clickEvent->push_back(ClickHandler(&owner, &Owner::record, 40));
        state(p);
        p.click();
    }
    EXPECT_EQ(owner.seen, (std::vector<int>{10, 20})) << "hidden or disabled controls do not click";
    b.click();  // empty list: nothing happens
}

TEST_F(FormTest, ClickHandlerMayRebuildTheHandlerList)
{
    int calls = 0;
    a.clickEvent->push_back(ClickHandler(
        [&](int) {
            ++calls;
            a.clickEvent->clear();
            for (int i = 0; i < 100; ++i) {
                a.clickEvent->push_back(ClickHandler([&](int) { return ++calls, true; }, i));
            }
            return false;
        },
        0));
    a.click();
    EXPECT_EQ(calls, 1) << "the click runs the handlers it started with";
    a.click();
    EXPECT_EQ(calls, 2);
}

TEST_F(FormTest, ShowClearsActiveAndSetWidthGoesThroughSetSize)
{
    a.activate();
    EXPECT_TRUE(a.isActive());
    a.onShow();
    EXPECT_FALSE(a.isActive());
    a.activate();
    a.deactivate();
    EXPECT_FALSE(a.isActive());

    log.clear();
    a.setSize({5, 6});
    a.setWidth(7);
    a.setHeight(8);
    EXPECT_EQ(log, (Log{"a.size", "a.size", "a.size"}));
    EXPECT_EQ(a.getRect(), sf::FloatRect(0, 0, 7, 8));
}

TEST_F(FormTest, EnabledFlagMayBeWrittenFromAnotherThread)
{
    // Run under ThreadSanitizer this shows the flag is safe to share.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop.load(); ++i) {
            b.setEnabled(i % 2 == 0);
        }
    });
    auto mouse = mouseAt({0, 0});
    for (int i = 0; i < 2000; ++i) {
        form.updateMouse(*mouse);
    }
    stop = true;
    writer.join();
    b.setEnabled(true);
    log.clear();
    form.updateMouse(*mouse);
    EXPECT_EQ(log, (Log{"a.mouse", "b.mouse", "c.mouse"}));
}
