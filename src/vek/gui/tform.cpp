/*
 * Passes input, mouse state and drawing from a form to its controls, held as raw pointers that are
 * not deleted here. An event goes to the overlays first; key and text events then go through the
 * children in list order until one consumes them, and a key that none took reaches the form's own
 * handlers. Mouse state takes a separate path through updateMouse(). A pending overlay joins the
 * others in onFrameEnd().
 */
#include "vek/gui/tform.hpp"

#include <algorithm>

namespace vek::gui {

namespace {

const int s_tformTypeId = vek::core::nextTypeId();

}  // namespace

TForm::~TForm() = default;

int TForm::classTypeId()
{
    return s_tformTypeId;
}

int TForm::getTypeId() const
{
    return s_tformTypeId;
}

// Lists are walked by index: a handler run from inside a loop may add or remove controls.

bool TForm::onEvent(const sf::Event& event)
{
    for (std::size_t i = 0; i < m_overlays.size(); ++i) {
        TControl* overlay = m_overlays[i];
        if (overlay && overlay->takesInput() && overlay->onEvent(event)) {
            return true;
        }
    }
    if (event.type == sf::Event::KeyPressed) {
        for (std::size_t i = 0; i < m_controls.size(); ++i) {
            TControl* child = m_controls[i];
            if (child && child->takesInput() && child->onKeyPressed(event.key)) {
                return true;
            }
        }
        return onKeyPressed(event.key);
    }
    if (event.type == sf::Event::TextEntered) {
        for (std::size_t i = 0; i < m_controls.size(); ++i) {
            TControl* child = m_controls[i];
            if (child && child->takesInput() && child->onTextEntered(event.text)) {
                return true;
            }
        }
    }
    return false;
}

void TForm::onFrameEnd()
{
    // The pending overlay moves once; left set, it would be appended again every frame.
    TControl* pending = m_pendingOverlay;
    if (!pending) {
        return;
    }
    m_pendingOverlay = nullptr;
    m_overlays.push_back(pending);
    for (TControl* overlay : m_overlays) {
        if (overlay == pending && overlay->takesInput()) {
            overlay->activate();
        }
    }
}

void TForm::draw(DrawContext& context)
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        TControl* child = m_controls[i];
        if (child && child->isVisible()) {
            child->draw(context);
        }
    }
}

void TForm::addControl(TControl* control)
{
    if (!control) {
        return;
    }
    if (std::find(m_controls.begin(), m_controls.end(), control) == m_controls.end()) {
        m_controls.push_back(control);
    }
    // Set even when the control is already listed, so adding it twice keeps one entry and renews
    // its parent.
    control->m_parent = this;
}

void TForm::removeControl(TControl* control)
{
    if (!control) {
        return;
    }
    control->m_parent = nullptr;
    for (std::size_t i = 0; i < m_controls.size();) {
        if (m_controls[i] == control) {
            // The last entry fills the gap and i stays put so that it is checked too. Removing A
            // from A, B, C leaves C, B, which changes the order of drawing and of input.
            m_controls[i] = m_controls.back();
            m_controls.pop_back();
        } else {
            ++i;
        }
    }
}

void TForm::clearControls()
{
    m_controls.clear();
}

void TForm::updateMouse(const MouseState& mouse)
{
    trackHover(mouse);
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        TControl* child = m_controls[i];
        // Visibility is not asked, so a hidden but enabled child still gets the mouse state.
        if (child && child->isEnabled()) {
            child->onMouseUpdate(mouse);
        }
    }
}

}  // namespace vek::gui
