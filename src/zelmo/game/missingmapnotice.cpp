/*
 * Reports that the game's own map could not be loaded, with one text for both log and screen.
 * Drawing never logs, so it can be repeated freely.
 */
#include "zelmo/game/missingmapnotice.hpp"

#include "vek/common/textutils.hpp"
#include "zelmo/libzelmo-common/game.hpp"

#include <string>

namespace {

const sf::Color kMessageColor(255, 255, 255, 255);
constexpr unsigned kMessageSize = 24;

std::wstring message()
{
    return L"Nie udało się wczytać mapy „" + vek::cmn::toWide(zelmo::cmn::Game::kMapPath) + L"”.";
}

}  // namespace

void MissingMapNotice::gameStarted(bool hasMap)
{
    if (hasMap) {
        // Finding a map re-arms the log: after missing, missing, found, missing, it holds two
        // lines.
        m_logged = false;
        return;
    }
    if (m_logged) {
        return;
    }
    m_logged = true;
    m_log.error(message());
}

void MissingMapNotice::draw(vek::gui::DrawContext& context, const sf::FloatRect& area)
{
    m_label.setCaption(message());
    m_label.characterSize().set(kMessageSize);
    m_label.color().set(kMessageColor);
    m_label.setAlignment(vek::gui::CLabel::Center);
    // The box is 48 high and starts 24 above the middle; in an area 720 high it spans 336 to 384.
    m_label.setPosition(sf::Vector2f(area.left, area.top + area.height / 2 - kMessageSize));
    m_label.setSize(sf::Vector2f(area.width, kMessageSize * 2.0f));
    m_label.draw(context);
}
