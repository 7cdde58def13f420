/*
 * Checks a panel that places its items inside a frame and hands its controls to an owning form.
 * The first test compares the items' rectangles with worked-out values for three frame shapes. The
 * second follows one form's child list while the panel is attached, filled, cleared and destroyed.
 */
#include "zelmo/game/sidepanel.hpp"

#include "vek/gui/clabel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A form that draws nothing, since the test needs only its child list.
class TestForm : public vek::gui::TForm
{
public:
    void render(sf::RenderWindow&) override {}
};

std::shared_ptr<vek::gui::CLabel> sized(float w, float h)
{
    auto label = std::make_shared<vek::gui::CLabel>();
    label->setSize(sf::Vector2f(w, h));
    return label;
}

}  // namespace

TEST(SidePanel, LaysItemsOutInAColumnOrARowByTheFrameShape)
{
    // Items start 4 inside the frame, with 5 between them, and stretch across it. In the column
    // both become 100 - 8 = 92 wide and keep their heights, so the second starts at 24 + 30 + 5 =
    // 59.
    const struct
    {
        const char* shape;
        sf::FloatRect frame;
        std::vector<sf::FloatRect> expected;
    } cases[] = {
        {"column", {10, 20, 100, 300}, {{14, 24, 92, 30}, {14, 59, 92, 54}}},
        {"row", {10, 20, 300, 100}, {{14, 24, 40, 92}, {59, 24, 60, 92}}},
        {"square counts as a row", {0, 0, 100, 100}, {{4, 4, 40, 92}, {49, 4, 60, 92}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        SidePanel panel;
        panel.frame()->setRect(c.frame);
        panel.add(sized(40, 30));
        panel.add(sized(60, 54));
        ASSERT_EQ(panel.items().size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(panel.items()[i]->getRect(), c.expected[i]) << "item " << i;
        }
    }
}

TEST(SidePanel, PutsItsControlsIntoTheOwnersChildListAndTakesThemOut)
{
    TestForm form;
    vek::gui::CLabel other;
    form.addControl(&other);
    {
        SidePanel panel;
        panel.add(sized(10, 10));  // no owner yet: nothing reaches the form
        EXPECT_EQ(form.controls().size(), 1u);

        panel.setOwner(&form);
        panel.attach();
        auto second = sized(10, 10);
        panel.add(second);
        // A null item is ignored, so the panel still has two.
        panel.add(nullptr);
        EXPECT_EQ(panel.items().size(), 2u);
        // The list is now the unrelated label, the frame, then both items in the order they were
        // added.
        ASSERT_EQ(form.controls().size(), 4u);
        EXPECT_EQ(form.controls()[1], panel.frame().get());
        EXPECT_EQ(form.controls()[3], second.get());
        EXPECT_EQ(second->getParent(), &form);

        panel.clear();
        EXPECT_TRUE(panel.items().empty());
        EXPECT_EQ(second->getParent(), nullptr);
        ASSERT_EQ(form.controls().size(), 2u);
        EXPECT_EQ(form.controls()[1], panel.frame().get()) << "the frame alone goes back";
    }
    // The panel's scope ends before the form's, so its destructor can still take the frame out of
    // a living form.
    ASSERT_EQ(form.controls().size(), 1u) << "a destroyed panel leaves nothing behind";
    EXPECT_EQ(form.controls()[0], &other);
}
