#pragma once

#include "vek/gui/tcontrol.hpp"

#include <SFML/Graphics/Rect.hpp>

#include <memory>
#include <vector>

namespace vek::gui {
class DrawContext;
class MouseState;
}  // namespace vek::gui

// A row of small buttons at the sidebar's foot, under the info box, where none of the sidebar's
// views (shop, selected tower, game over) puts anything: the strip from (1060, 734) to
// (1276, 764). Controls go in from the left, each as wide as given and 5 apart.
//
// The strip is not in the form's child list: every sidebar rebuild reorders that list, and the
// sidebar's frame would then cover the strip. The form draws the strip after its children and
// hands it the mouse after them.
class ControlStrip
{
public:
    static constexpr float kLeft = 1060;
    static constexpr float kTop = 734;
    static constexpr float kWidth = 216;
    static constexpr float kHeight = 30;
    static constexpr float kSpacing = 5;

    // Placed right of the last control; an empty reference is ignored.
    void add(std::shared_ptr<vek::gui::TControl> control, float width);
    // Resets the controls' transient state, as a form does for its children when shown.
    void onShow();
    void updateMouse(const vek::gui::MouseState& mouse);
    void draw(vek::gui::DrawContext& context);

    static sf::FloatRect rect() { return sf::FloatRect(kLeft, kTop, kWidth, kHeight); }
    const std::vector<std::shared_ptr<vek::gui::TControl>>& controls() const { return m_controls; }

private:
    std::vector<std::shared_ptr<vek::gui::TControl>> m_controls;
    float m_nextLeft = kLeft;
};
