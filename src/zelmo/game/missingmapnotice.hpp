#pragma once

#include "vek/common/logchannel.hpp"
#include "vek/gui/clabel.hpp"

#include <SFML/Graphics/Rect.hpp>

namespace vek::gui {
class DrawContext;
}

// What the game screen shows and logs when a new game finds no map (the package is missing or
// its map is damaged): the screen stays up, its map area says so in one line, and the log has it
// once, not at every new game that finds none.
//
// The game lock guards it, as it guards the new games that report here and the draw pass.
class MissingMapNotice
{
public:
    // After every new game: whether it found its map.
    void gameStarted(bool hasMap);
    // The message, centred in the area.
    void draw(vek::gui::DrawContext& context, const sf::FloatRect& area);

private:
    vek::gui::CLabel m_label;
    bool m_logged = false;
    vek::cmn::LogChannel m_log{L"Zelmo"};
};
