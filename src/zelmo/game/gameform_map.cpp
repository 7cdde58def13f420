// What the player does on the game screen's map: selecting towers and placing new ones.

#include "zelmo/game/gameform.hpp"

#include "vek/wrp/keyboard.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/Graphics/RectangleShape.hpp>

namespace {

const sf::Color kCanBuild(0, 255, 0, 92);
const sf::Color kCannotBuild(255, 0, 0, 92);

bool shiftHeld()
{
    return vek::wrp::Keyboard::isKeyDown(vek::wrp::Keyboard::kLShift) ||
           vek::wrp::Keyboard::isKeyDown(vek::wrp::Keyboard::kRShift);
}

}  // namespace

sf::Vector2i GameForm::tileUnderCursor() const
{
    return m_mapView.tileAt(*m_game.map(), m_mouse.guiPosition());
}

void GameForm::selectTowerOnMap()
{
    if (m_selectedShopItem || tileUnderCursor().x < 0) {
        return;
    }
    if (m_mouse.clicked(sf::Mouse::Right)) {
        m_selectedTower.reset();
    } else if (m_mouse.clicked(sf::Mouse::Left)) {
        const sf::Vector2f p = m_mapView.toMap(m_mouse.guiPosition());
        m_selectedTower = m_game.map()->towerAt(p.x, p.y);
    }
}

void GameForm::endPlacement()
{
    m_selectedShopItem->button()->setLatched(false);
    m_selectedShopItem = nullptr;
    showHelpText();
}

void GameForm::drawPlacement(vek::gui::DrawContext& context)
{
    if (!m_selectedShopItem) {
        return;
    }
    const sf::Vector2i tile = tileUnderCursor();
    if (tile.x < 0) {
        return;
    }
    // The polled edge, or the event of a press that was over before the frame could poll it.
    if (m_mouse.pressed(sf::Mouse::Right) || m_mouse.lastFrame(sf::Mouse::Right).presses > 0) {
        endPlacement();
        return;
    }
    // A copy: building or ending the placement below may not leave the entry in place.
    const zelmo::cmn::TowerKind kind = m_selectedShopItem->kind();
    zelmo::cmn::Map& map = *m_game.map();
    const bool buildable = map.canBuildTower(tile.x, tile.y);
    const bool affordable = kind.price >= 0 && static_cast<std::uint64_t>(kind.price) <= m_game.cash();

    const sf::Vector2f corner = m_mapView.tileCorner(tile);
    sf::RectangleShape marker(sf::Vector2f(zelmo::cmn::kTileSize, zelmo::cmn::kTileSize));
    marker.setPosition(corner);
    marker.setFillColor(buildable && affordable ? kCanBuild : kCannotBuild);
    context.draw(marker);
    if (!buildable) {
        return;
    }

    if (const std::shared_ptr<plov::cmn::Tileset> tileset = map.tileset()) {
        tileset->drawTile(context, corner.x, corner.y, kind.tileX, kind.tileY);
    }
    if (const std::shared_ptr<zelmo::cmn::Tower> preview = m_game.createTower(kind.kind)) {
        preview->setPosition(zelmo::cmn::tileCentre(tile.x), zelmo::cmn::tileCentre(tile.y));
        preview->drawRange(context);
    }
    // A paused game builds nothing; the placement waits for the game to go on.
    if (m_mouse.clicked(sf::Mouse::Left) && !m_pause.isPaused()) {
        m_game.buildTower(kind, tile.x, tile.y);
        // Shift keeps the kind chosen for more towers; without it one click ends the placement,
        // built or not.
        if (!shiftHeld()) {
            endPlacement();
        }
    }
}

void GameForm::cancelOrDeselect()
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    if (m_selectedShopItem) {
        endPlacement();
    } else {
        m_selectedTower.reset();
    }
}
