/*
 * Checks how a form passes key, text and mouse input to its children and overlays, and how it
 * keeps its list of children. The tests start from a form with the children a, b and c in that
 * order. The probes write to one shared log, so a single comparison checks both who was reached
 * and in what order; the log is cleared between steps so that each comparison covers one step. An
 * overlay arrives in two steps: it is set as pending, and onFrameEnd moves it into the list.
 */
#include "guiprobes.hpp"
#include "vek/gui/drawcontext.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderTexture.hpp>

using vek::gui::KeyHandler;
using vek::gui::TControl;
using zelmo::test::FormTest;
using zelmo::test::keyEvent;
using zelmo::test::Log;
using zelmo::test::PlainForm;
using zelmo::test::Probe;
using zelmo::test::textEvent;

TEST_F(FormTest, KeyGoesToTheFirstTakingChildAndStopsThere)
{
    a.keyPressedEvent->push_back(KeyHandler(&a, &Probe::consumeKey));
    b.keyPressedEvent->push_back(KeyHandler(&b, &Probe::consumeKey));
    c.keyPressedEvent->push_back(KeyHandler(&c, &Probe::consumeKey));
    form.keyPressedEvent->push_back(KeyHandler(&form, &PlainForm::formKey));
    // a could take the key, so if the form asked it, the log would begin with a.key and b would
    // stay out of it.
    a.setVisible(false);

    EXPECT_TRUE(form.onEvent(keyEvent(sf::Keyboard::A)));
    EXPECT_EQ(log, (Log{"b.key", "b.handler"})) << "invisible a is skipped, c is never asked";
    EXPECT_EQ(form.formKeys, 0);

    log.clear();
    // With a hidden and b disabled, c alone is asked. It declines B, and the true result then
    // comes from the form's handler.
    b.setEnabled(false);
    EXPECT_TRUE(form.onEvent(keyEvent(sf::Keyboard::B)));
    EXPECT_EQ(log, (Log{"c.key", "c.handler"})) << "no child takes B, so the form's own handler decides";
    EXPECT_EQ(form.formKeys, 1);
}

TEST_F(FormTest, TextGoesToChildrenOnlyNeverToTheFormsHandlers)
{
    // Registered so that formKeys would count a call if text reached the form's key handlers.
    form.keyPressedEvent->push_back(KeyHandler(&form, &PlainForm::formKey));
    b.setVisible(false);
    EXPECT_FALSE(form.onEvent(textEvent()));
    EXPECT_EQ(log, (Log{"a.text", "c.text"}));
    EXPECT_EQ(form.formKeys, 0);

    log.clear();
    // Now a takes the text, so c, visible and asked a moment ago, must be missing from the log.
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
    // One onFrameEnd for each overlay, as the pending one joins the list there; both are listed
    // before the first event.
    form.onFrameEnd();
    form.setPendingOverlay(&overlay);
    form.onFrameEnd();

    sf::Event press;
    press.type = sf::Event::MouseButtonPressed;
    press.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, 1, 1};
    // Nothing takes the press, so the walk is not cut short: h.event is missing because hidden is
    // invisible.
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
    // A second frame end with nothing new pending: had the pointer been kept, the overlay would be
    // listed twice.
    form.onFrameEnd();
    EXPECT_EQ(form.overlays(), (std::vector<TControl*>{&overlay}));
    EXPECT_TRUE(overlay.isActive());

    Probe disabled(log, "d");
    disabled.setEnabled(false);
    form.setPendingOverlay(&disabled);
    form.onFrameEnd();
    EXPECT_FALSE(disabled.isActive());
    // A disabled overlay still joins the list; it just isn't activated.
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
    // Being disabled does not keep c from being drawn, and o.draw is missing because the form's
    // draw leaves listed overlays out.
    EXPECT_EQ(log, (Log{"a.draw", "c.draw"}));
}

TEST_F(FormTest, RemoveControlMovesTheLastChildIntoTheGap)
{
    Probe d(log, "d");
    form.addControl(&d);
    form.removeControl(&b);
    // The list a, b, c, d loses index 1, and d moves there from the end, so the order of children
    // is not kept.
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
    // Changes a's parent but leaves a in the first form's list, which sets up the re-adding below.
    other.addControl(&a);
    EXPECT_EQ(a.getParent(), &other);
    form.addControl(&a);
    form.addControl(nullptr);
    EXPECT_EQ(form.controls(), (std::vector<TControl*>{&a, &b, &c}));
    EXPECT_EQ(a.getParent(), &form) << "re-adding a listed control sets its parent again";

    form.clearControls();
    EXPECT_TRUE(form.controls().empty());
    // Clearing empties the list without touching the children's parent pointers.
    EXPECT_EQ(b.getParent(), &form);
}

TEST_F(FormTest, HoverEntersOnceAndLeavesOnce)
{
    a.setPosition({10, 10});
    a.setSize({20, 20});
    b.setVisible(false);  // still tracked
    c.setEnabled(false);  // not tracked
    // b and c lie on the same square as a, from 10 to 30, so only their visible and enabled states
    // can make a difference.
    for (Probe* p : {&b, &c}) {
        p->setPosition({10, 10});
        p->setSize({20, 20});
    }
    log.clear();

    form.updateMouse(*mouseAt({15, 15}));
    form.updateMouse(*mouseAt({16, 16}));
    // Both points are inside the square: the first gives mouse and enter, the second mouse alone.
    // a does not hide b beneath it.
    EXPECT_EQ(log, (Log{"a.mouse", "a.enter", "b.mouse", "b.enter", "a.mouse", "b.mouse"}));
    EXPECT_TRUE(a.isHovered());
    EXPECT_FALSE(c.isHovered());

    log.clear();
    form.updateMouse(*mouseAt({40, 40}));
    EXPECT_EQ(log, (Log{"a.mouse", "a.leave", "b.mouse", "b.leave"}));
    EXPECT_FALSE(form.isHovered()) << "a plain form is never hit";
}
