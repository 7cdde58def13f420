#pragma once

#include "vek/core/iobject.hpp"
#include "vek/gui/cbutton.hpp"
#include "zelmo/libzelmo-common/towerkind.hpp"

#include <memory>

// One entry of the shop: its button and a copy of the tower kind on sale.
class DynamicButton : public vek::core::IObject
{
public:
    DynamicButton(std::shared_ptr<vek::gui::CButton> button, zelmo::cmn::TowerKind kind);

    const std::shared_ptr<vek::gui::CButton>& button() const { return m_button; }
    const zelmo::cmn::TowerKind& kind() const { return m_kind; }

private:
    std::shared_ptr<vek::gui::CButton> m_button;
    zelmo::cmn::TowerKind m_kind;
};
