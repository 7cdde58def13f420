#pragma once

#include "vek/gui/frame.hpp"
#include "vek/gui/tcontrol.hpp"
#include "vek/gui/tform.hpp"

#include <memory>
#include <vector>

// A column (or a row, when wider than high) of controls on a Frame background. The panel keeps
// its controls alive and puts them into its owner's child list; the owner does not own them.
class SidePanel
{
public:
    // Space between the frame's edge and the first item, and between two items.
    static constexpr float kMargin = 4;
    static constexpr float kSpacing = 5;

    SidePanel();
    ~SidePanel();
    SidePanel(const SidePanel&) = delete;
    SidePanel& operator=(const SidePanel&) = delete;

    // The form that receives the frame and the items; null until set.
    void setOwner(vek::gui::TForm* owner) { m_owner = owner; }
    vek::gui::TForm* owner() const { return m_owner; }

    // The frame, then every item, into the owner's child list.
    void attach();
    // The frame and every item out of the owner's child list.
    void detach();
    // Appends the control (an empty reference is ignored) and lays the panel out again.
    void add(std::shared_ptr<vek::gui::TControl> control);
    // Drops every item; the frame alone stays with the owner.
    void clear();
    // Places the items one after another inside the frame, stretched across it.
    void layout();

    const std::shared_ptr<vek::gui::Frame>& frame() const { return m_frame; }
    const std::vector<std::shared_ptr<vek::gui::TControl>>& items() const { return m_items; }

private:
    vek::gui::TForm* m_owner = nullptr;
    std::vector<std::shared_ptr<vek::gui::TControl>> m_items;
    std::shared_ptr<vek::gui::Frame> m_frame;
};
