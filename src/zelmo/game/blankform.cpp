#include "zelmo/game/blankform.hpp"

#include <SFML/System/Sleep.hpp>

namespace {

const sf::Color kBackground(119, 119, 119, 255);

}  // namespace

BlankForm::BlankForm(vek::gui::CEngineGUI* gui) : m_gui(gui) {}

bool BlankForm::onEvent(const sf::Event& event)
{
    if (TForm::onEvent(event)) {
        return true;
    }
    if (event.type == sf::Event::Closed) {
        m_gui->setNextForm(nullptr);
        return true;
    }
    return false;
}

void BlankForm::render(sf::RenderWindow& window)
{
    window.clear(kBackground);
    // The frame loop has no cap of its own; this keeps it from spinning a core.
    sf::sleep(sf::milliseconds(1));
}
