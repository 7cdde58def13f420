/*
 * Supplies a form with three recording controls, along with ready-made key, text and mouse input
 * to send to it. The controls write to one log, so the order of its entries is the order in which
 * calls reached them. Tests act on the form or a control and then compare the log.
 */
#pragma once

// Probe controls and a small form fixture shared by the control and form tests.

#include "vek/gui/mousestate.hpp"
#include "vek/gui/tform.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmo::test {

using vek::gui::MouseState;
using vek::gui::TControl;
using vek::gui::TForm;

using Log = std::vector<std::string>;

// A control that hits a rectangle and writes what happens to it into a shared log.
class Probe : public TControl
{
public:
    // Keeps a reference to the log, which must therefore outlive the probe.
    Probe(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    bool contains(const sf::Vector2f& p) const override { return getRect().contains(p); }
    bool onEvent(const sf::Event& e) override
    {
        // Noted before the base class acts, so entries caused by the base call come after this
        // one.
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
        // The test chooses whether the probe claims the text; the base class is not asked.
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
    // Claims every key and counts the calls, so a test can tell whether a key got as far as the
    // form's handler.
    bool formKey(const sf::Event::KeyEvent&)
    {
        ++formKeys;
        return true;
    }
    int formKeys = 0;
};

class AnotherControl : public TControl
{};

inline sf::Event keyEvent(sf::Keyboard::Key code)
{
    sf::Event e;
    e.type = sf::Event::KeyPressed;
    // The four flags are the modifier keys, none of them held.
    e.key = sf::Event::KeyEvent{code, false, false, false, false};
    return e;
}

inline sf::Event textEvent()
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
        // Added in the order a, b, c. The fixture owns the probes and the form receives only their
        // addresses.
        for (Probe* p : {&a, &b, &c}) {
            form.addControl(p);
        }
    }

    // Builds a mouse with no button down and a clock standing at zero. Without a draw context and
    // with a conversion that returns its input, screen and GUI positions are the same numbers.
    // Fractions are cut off, so 10.7 becomes 10.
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
        // The state starts at the cursor source's (0, 0), so this update counts as a move from
        // there.
        mouse->update(sf::Vector2i(static_cast<int>(gui.x), static_cast<int>(gui.y)));
        return mouse;
    }

    // Declared before the probes, so it is built before them and destroyed after them.
    Log log;
    PlainForm form;
    Probe a, b, c;
};

}  // namespace zelmo::test
