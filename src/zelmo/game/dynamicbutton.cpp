/*
 * Moves both arguments in; the button stays shared, the kind is held by value.
 */
#include "zelmo/game/dynamicbutton.hpp"

DynamicButton::DynamicButton(std::shared_ptr<vek::gui::CButton> button, zelmo::cmn::TowerKind kind)
    : m_button(std::move(button)), m_kind(std::move(kind))
{}
