/*
 * Checks class ids and how a control treats its key handlers, click handlers, active flag, size
 * and enabled flag. The fixture supplies a form, the probes a, b and c, and a log in which the
 * probes note calls made on them, so a test can compare the exact sequence. Handler tests record
 * ids or arguments in a vector instead, which shows both the order and where the run stopped.
 * Tests clear the log or vector before a step whose entries must stand alone.
 */
#include "guiprobes.hpp"
#include "vek/common/resstorage.hpp"
#include "vek/gui/cbutton.hpp"
#include "vek/gui/cbuttonimage.hpp"
#include "vek/gui/clabel.hpp"
#include "vek/gui/cscrollbarimage.hpp"
#include "vek/gui/ctextview.hpp"
#include "vek/gui/frame.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <atomic>
#include <set>
#include <thread>

using vek::gui::ClickHandler;
using vek::gui::KeyHandler;
using vek::gui::TControl;
using vek::gui::TForm;
using zelmo::test::AnotherControl;
using zelmo::test::FormTest;
using zelmo::test::keyEvent;
using zelmo::test::Log;
using zelmo::test::PlainForm;
using zelmo::test::Probe;

namespace {

// The control cases use the same three probes in a form.
class ControlTest : public FormTest
{};

// Threaded* suites also run under ThreadSanitizer (./test.sh --tsan).
class ThreadedControlTest : public FormTest
{};

}  // namespace

TEST(TypeIds, NoTwoClassesShareAnIdAndASubclassWithoutOneAnswersItsBase)
{
    // Controls and resource storages draw their ids from one counter, so an id names one class
    // among all of them: the resource manager tells a font from a texture by it.
    PlainForm form;
    AnotherControl control;
    vek::gui::CLabel label;
    vek::gui::CButton button;
    vek::gui::CButtonImage image;
    vek::gui::CScrollbarImage bar;
    vek::gui::CTextView view;
    vek::gui::Frame frame;
    vek::cmn::ResStorage<sf::Font> fonts;
    vek::cmn::ResStorage<sf::Texture> textures;
    const struct
    {
        const char* name;
        // A reference keeps the object's dynamic type, so getTypeId() below answers for the real
        // class. The objects above must outlive this table.
        const vek::core::IUniqueObject& object;
        int classId;
    } cases[] = {
        {"TForm subclass", form, TForm::classTypeId()},
        {"TControl subclass", control, TControl::classTypeId()},
        {"CLabel", label, vek::gui::CLabel::classTypeId()},
        {"CButton", button, vek::gui::CButton::classTypeId()},
        {"CButtonImage", image, vek::gui::CButtonImage::classTypeId()},
        {"CScrollbarImage", bar, vek::gui::CScrollbarImage::classTypeId()},
        {"CTextView", view, vek::gui::CTextView::classTypeId()},
        {"Frame", frame, vek::gui::Frame::classTypeId()},
        {"font storage", fonts, vek::cmn::ResStorage<sf::Font>::s_typeId},
        {"texture storage", textures, vek::cmn::ResStorage<sf::Texture>::s_typeId},
    };
    std::set<int> seen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object.getTypeId(), c.classId);
        // insert() reports false for an id already in the set, so a clash is reported at the later
        // of the two rows.
        EXPECT_TRUE(seen.insert(c.classId).second) << "id " << c.classId << " is taken";
    }
}

TEST_F(ControlTest, KeyHandlersRunInOrderUntilOneReturnsTrue)
{
    std::vector<int> calls;
    // The id and result are captured by value because these parameters are gone by the time the
    // handler runs; calls outlives the handlers and is shared by reference.
    auto handler = [&calls](int id, bool result) {
        return KeyHandler([&calls, id, result](const sf::Event::KeyEvent&) {
            calls.push_back(id);
            return result;
        });
    };
    a.keyPressedEvent->push_back(handler(1, false));
    a.keyPressedEvent->push_back(handler(2, true));
    a.keyPressedEvent->push_back(handler(3, true));
    // Handler 1 returns false and lets the run go on, handler 2 returns true and ends it, so 3 is
    // never recorded.
    EXPECT_TRUE(a.onKeyPressed(keyEvent(sf::Keyboard::Q).key));
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    EXPECT_FALSE(b.onKeyPressed(keyEvent(sf::Keyboard::Q).key)) << "no handlers";
    // The three handlers are still in the list, so the false result and empty record come from the
    // disabled flag alone.
    a.setEnabled(false);
    calls.clear();
    EXPECT_FALSE(a.onKeyPressed(keyEvent(sf::Keyboard::Q).key));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ControlTest, ClickRunsHandlersInOrderWithTheirArgumentsUntilOneIsTrue)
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

    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one initializer list.
    for (auto state : {+[](TControl& t) { t.setVisible(false); },
                       +[](TControl& t) {
                           t.setEnabled(false);
                       }}) {
        // A fresh probe for each state keeps the hidden flag from carrying over into the disabled
        // case.
        Probe p(log, "p");
        p.clickEvent->push_back(ClickHandler(&owner, &Owner::record, 40));
        state(p);
        p.click();
    }
    EXPECT_EQ(owner.seen, (std::vector<int>{10, 20})) << "hidden or disabled controls do not click";
    b.click();  // empty list: nothing happens
}

TEST_F(ControlTest, ClickHandlerMayRebuildTheHandlerList)
{
    int calls = 0;
    a.clickEvent->push_back(ClickHandler(
        [&](int) {
            ++calls;
            a.clickEvent->clear();
            for (int i = 0; i < 100; ++i) {
                a.clickEvent->push_back(ClickHandler([&](int) { return ++calls, true; }, i));
            }
            // Returning false lets the click go on, so a count of 1 cannot be due to an early
            // stop. On the second click the first new handler raises the count to 2 and returns
            // true, which holds back the other 99.
            return false;
        },
        0));
    a.click();
    EXPECT_EQ(calls, 1) << "the click runs the handlers it started with";
    a.click();
    EXPECT_EQ(calls, 2);
}

TEST_F(ControlTest, ShowClearsActiveAndSetWidthGoesThroughSetSize)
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

TEST_F(ThreadedControlTest, EnabledFlagMayBeWrittenFromAnotherThread)
{
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // Even rounds enable b and odd ones disable it, so the passes below meet both values at
        // unpredictable moments and nothing is asserted about them.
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
    // Set only after the join, or a late write could disable b again and drop "b.mouse" from the
    // final pass.
    b.setEnabled(true);
    log.clear();
    form.updateMouse(*mouse);
    EXPECT_EQ(log, (Log{"a.mouse", "b.mouse", "c.mouse"}));
}
