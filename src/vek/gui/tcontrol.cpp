/*
 * Gives controls their default behaviour: stored geometry, state flags and two handler lists.
 * click() and onKeyPressed() run their handlers in order until one returns true, and only while
 * the control is visible and enabled. Mouse state passes through onMouseUpdate() to trackHover(),
 * which asks contains() and calls onMouseEnter() or onMouseLeave() when the answer changes.
 */
#include "vek/gui/tcontrol.hpp"

#include "vek/gui/mousestate.hpp"

namespace vek::gui {

namespace {

const int s_tcontrolTypeId = vek::core::nextTypeId();

}  // namespace

TControl::TControl() : keyPressedEvent(&m_keyPressedHandlers), clickEvent(&m_clickHandlers) {}

TControl::~TControl() = default;

int TControl::classTypeId()
{
    return s_tcontrolTypeId;
}

int TControl::getTypeId() const
{
    return s_tcontrolTypeId;
}

bool TControl::contains(const sf::Vector2f&) const
{
    // No point is inside by default, so hovering starts only in a subclass that overrides this.
    return false;
}

void TControl::setPosition(const sf::Vector2f& position)
{
    m_position = position;
}

void TControl::setSize(const sf::Vector2f& size)
{
    m_size = size;
}

void TControl::setWidth(float width)
{
    // Goes through the virtual setSize(), so an override of it sees changes of width alone too.
    setSize(sf::Vector2f(width, m_size.y));
}

void TControl::setHeight(float height)
{
    setSize(sf::Vector2f(m_size.x, height));
}

bool TControl::onEvent(const sf::Event& event)
{
    if (event.type == sf::Event::KeyPressed) {
        return onKeyPressed(event.key);
    }
    return false;
}

void TControl::onShow()
{
    m_active = false;
}

void TControl::onHide() {}

void TControl::click()
{
    if (!takesInput()) {
        return;
    }
    // A handler may change the list or drop the last reference to this control: run a copy and
    // touch no member afterwards.
    const std::vector<ClickHandler> handlers = m_clickHandlers;
    for (const ClickHandler& handler : handlers) {
        if (handler()) {
            return;
        }
    }
}

void TControl::onFrameBegin() {}

void TControl::onFrameEnd() {}

void TControl::draw(DrawContext&) {}

bool TControl::onKeyPressed(const sf::Event::KeyEvent& key)
{
    if (!takesInput()) {
        return false;
    }
    // Copied as in click(), since a handler may change the list while the loop runs.
    const std::vector<KeyHandler> handlers = m_keyPressedHandlers;
    for (const KeyHandler& handler : handlers) {
        if (handler(key)) {
            return true;
        }
    }
    return false;
}

bool TControl::onTextEntered(const sf::Event::TextEvent&)
{
    return false;
}

void TControl::activate()
{
    m_active = true;
}

void TControl::deactivate()
{
    m_active = false;
}

void TControl::onMouseEnter() {}

void TControl::onMouseLeave() {}

void TControl::onMouseUpdate(const MouseState& mouse)
{
    trackHover(mouse);
}

void TControl::trackHover(const MouseState& mouse)
{
    const bool inside = contains(mouse.guiPosition());
    if (inside == m_hovered) {
        return;
    }
    if (inside) {
        onMouseEnter();
    } else {
        onMouseLeave();
    }
    // Stored after the callback, so isHovered() still gives the old state inside onMouseEnter()
    // and onMouseLeave().
    m_hovered = inside;
}

}  // namespace vek::gui
