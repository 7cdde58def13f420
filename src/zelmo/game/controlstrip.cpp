/*
 * Lays controls out from left to right as they are added, then passes show, mouse and draw calls
 * on to them in that same order.
 */
#include "zelmo/game/controlstrip.hpp"

void ControlStrip::add(std::shared_ptr<vek::gui::TControl> control, float width)
{
    if (!control) {
        return;
    }
    control->setPosition(sf::Vector2f(m_nextLeft, kTop));
    control->setSize(sf::Vector2f(width, kHeight));
    // After a first control 106 wide, the next one starts at 1060 + 106 + 5 = 1171.
    m_nextLeft += width + kSpacing;
    m_controls.push_back(std::move(control));
}

void ControlStrip::onShow()
{
    for (const std::shared_ptr<vek::gui::TControl>& control : m_controls) {
        if (control->isEnabled()) {
            control->onShow();
        }
    }
}

void ControlStrip::updateMouse(const vek::gui::MouseState& mouse)
{
    // By index: a click handler may add a control.
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        // A copy, not a reference: an add from the handler may reallocate the vector while this
        // control is still running.
        const std::shared_ptr<vek::gui::TControl> control = m_controls[i];
        if (control->isEnabled()) {
            control->onMouseUpdate(mouse);
        }
    }
}

void ControlStrip::draw(vek::gui::DrawContext& context)
{
    for (const std::shared_ptr<vek::gui::TControl>& control : m_controls) {
        if (control->isVisible()) {
            control->draw(context);
        }
    }
}
