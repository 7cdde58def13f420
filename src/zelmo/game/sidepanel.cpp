/*
 * Keeps a frame and a list of controls in step with a form's child list, and lines the controls up
 * inside the frame. Setting the owner adds nothing by itself; attach does, and add and clear call
 * it. Without an owner the controls are still kept and laid out.
 */
#include "zelmo/game/sidepanel.hpp"

SidePanel::SidePanel() : m_frame(std::make_shared<vek::gui::Frame>()) {}

SidePanel::~SidePanel()
{
    detach();
}

void SidePanel::attach()
{
    if (!m_owner) {
        return;
    }
    m_owner->addControl(m_frame.get());
    for (const std::shared_ptr<vek::gui::TControl>& item : m_items) {
        m_owner->addControl(item.get());
    }
}

void SidePanel::detach()
{
    if (!m_owner) {
        return;
    }
    m_owner->removeControl(m_frame.get());
    for (const std::shared_ptr<vek::gui::TControl>& item : m_items) {
        m_owner->removeControl(item.get());
    }
}

void SidePanel::add(std::shared_ptr<vek::gui::TControl> control)
{
    if (!control) {
        return;
    }
    m_items.push_back(std::move(control));
    attach();
    layout();
}

void SidePanel::clear()
{
    // The owner was given raw pointers, so they leave its list before m_items drops what may be
    // the last references.
    detach();
    m_items.clear();
    attach();
}

void SidePanel::layout()
{
    const sf::FloatRect rect = m_frame->getRect();
    sf::Vector2f cursor(rect.left + kMargin, rect.top + kMargin);
    // A square frame counts as a row. With a frame 40 high at the origin, an item 50 wide goes to
    // (4, 4), becomes 32 high, and the next starts at x = 59.
    const bool row = rect.width >= rect.height;
    for (const std::shared_ptr<vek::gui::TControl>& item : m_items) {
        item->setPosition(cursor);
        const sf::Vector2f size = item->getSize();
        if (row) {
            item->setSize(sf::Vector2f(size.x, rect.height - 2 * kMargin));
            cursor.x += size.x + kSpacing;
        } else {
            item->setSize(sf::Vector2f(rect.width - 2 * kMargin, size.y));
            cursor.y += size.y + kSpacing;
        }
    }
}
