#pragma once

#include "vek/gui/cenginegui.hpp"
#include "vek/gui/tform.hpp"

// The screen the program runs until the game screen takes its place: the background colour
// and a close button that ends the frame loop.
class BlankForm : public vek::gui::TForm
{
public:
    explicit BlankForm(vek::gui::CEngineGUI* gui);

    bool onEvent(const sf::Event& event) override;
    void render(sf::RenderWindow& window) override;

private:
    vek::gui::CEngineGUI* m_gui;
};
