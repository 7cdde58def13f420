#pragma once

#include "vek/gui/tcontrol.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <vector>

namespace vek::gui {

// A control holding child controls; the unit the GUI root runs. Children are not owned: their
// creator keeps them alive and removes them before destroying them.
class TForm : public TControl
{
public:
    TForm() = default;

    int getTypeId() const override;
    ~TForm() override;
    bool onEvent(const sf::Event& event) override;
    void onFrameEnd() override;
    void draw(DrawContext& context) override;
    // Clears, draws and otherwise prepares the frame; the GUI root presents the window after.
    virtual void render(sf::RenderWindow& window) = 0;

    static int classTypeId();

    // No duplicates; the parent is set also when the control was listed already.
    void addControl(TControl* control);
    // Every occurrence is overwritten by the last child, so the order of the rest changes.
    void removeControl(TControl* control);
    // Empties the list; the children keep their parent.
    void clearControls();
    // The form's own hover, then onMouseUpdate of every enabled child.
    void updateMouse(const MouseState& mouse);

    // Moved into the overlays (and activated) at the end of the frame; overlays see every event
    // before the children.
    void setPendingOverlay(TControl* control) { m_pendingOverlay = control; }
    const std::vector<TControl*>& overlays() const { return m_overlays; }
    const std::vector<TControl*>& controls() const { return m_controls; }

protected:
    std::vector<TControl*> m_overlays;
    std::vector<TControl*> m_controls;
    TControl* m_pendingOverlay = nullptr;
};

}  // namespace vek::gui
