#pragma once

#include "zelmo/game/veil.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <string_view>
#include <vector>

namespace vek::gui {
class DrawContext;
}

namespace zelmo::cmn {
class Game;
class Map;
class Tower;
}  // namespace zelmo::cmn

// The map area of the game screen, left of the sidebar and above the status row: what is drawn
// there (the world, the veils over it) and how a pointer position becomes a map position and a
// tile. Every click, preview and drawing of the map goes through this one mapping, so that a
// map that scrolls changes it here alone; the view's offset is zero until maps scroll.
//
// The game lock guards what the view draws; the view itself is the main thread's.
class MapView
{
public:
    // The area in GUI pixels.
    static sf::FloatRect area();

    // The map position under a GUI position.
    sf::Vector2f toMap(sf::Vector2f gui) const;
    // The tile under a GUI position, by the map's pixelToTile; (-1, -1) off the map and outside
    // the area (a map larger than the area runs on under the sidebar and the status row, and
    // clicks there belong to those).
    sf::Vector2i tileAt(const zelmo::cmn::Map& map, sf::Vector2f gui) const;
    // The GUI position of a tile's top-left corner.
    sf::Vector2f tileCorner(sf::Vector2i tile) const;

    // The map's tiles, the towers, the selected tower's marker and range, the enemies and the
    // towers' effects, in that order (game lock held, map present).
    void drawWorld(vek::gui::DrawContext& context, const zelmo::cmn::Game& game,
                   const zelmo::cmn::Tower* selected) const;
    // A translucent cover over the area with a title and lines under it.
    void drawVeil(vek::gui::DrawContext& context, std::wstring_view title,
                  const std::vector<std::wstring>& lines);
    // The veil as it was last drawn.
    const Veil& veil() const { return m_veil; }

private:
    // The map position at the area's top-left corner.
    sf::Vector2f m_offset;
    Veil m_veil;
};
