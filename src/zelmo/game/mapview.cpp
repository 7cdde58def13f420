/*
 * Draws the map area and converts between GUI and map positions. m_offset is the only difference
 * between the two: toMap adds it and tileCorner subtracts it, so a change to one needs the
 * opposite change in the other.
 */
#include "zelmo/game/mapview.hpp"

#include "zelmo/game/screenlayout.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"

sf::FloatRect MapView::area()
{
    return sf::FloatRect(0, 0, screenlayout::kMapWidth, screenlayout::kMapHeight);
}

sf::Vector2f MapView::toMap(sf::Vector2f gui) const
{
    return gui + m_offset;
}

sf::Vector2i MapView::tileAt(const zelmo::cmn::Map& map, sf::Vector2f gui) const
{
    // contains leaves out the right and bottom edges, so x = 1056 already belongs to the sidebar.
    if (!area().contains(gui)) {
        return sf::Vector2i(-1, -1);
    }
    const sf::Vector2f p = toMap(gui);
    return map.pixelToTile(static_cast<int>(p.x), static_cast<int>(p.y));
}

sf::Vector2f MapView::tileCorner(sf::Vector2i tile) const
{
    return sf::Vector2f(static_cast<float>(tile.x * zelmo::cmn::kTileSize),
                        static_cast<float>(tile.y * zelmo::cmn::kTileSize)) -
           m_offset;
}

void MapView::drawWorld(vek::gui::DrawContext& context, const zelmo::cmn::Game& game,
                        const zelmo::cmn::Tower* selected) const
{
    // Painted back to front: enemies cover the selected tower's range, and tower effects cover the
    // enemies.
    game.drawMap(context);
    game.drawTowers(context);
    if (selected) {
        selected->drawSelection(context);
        selected->drawRange(context);
    }
    game.drawEnemies(context);
    game.drawTowerEffects(context);
}

void MapView::drawVeil(vek::gui::DrawContext& context, std::wstring_view title,
                       const std::vector<std::wstring>& lines)
{
    m_veil.set(title, lines);
    m_veil.draw(context, area());
}
