// Pause, the game's keys and the veils over the map (paused, game over).

#include "zelmo/game/gameform.hpp"
#include "zelmo/game/screenlayout.hpp"

#include "vek/common/textutils.hpp"
#include "vek/wrp/keyboard.hpp"

#include <iterator>

namespace {

const sf::FloatRect kVeilArea(0, 0, screenlayout::kMapWidth, screenlayout::kMapHeight);

}  // namespace

void GameForm::applyPauseToButtons()
{
    m_pauseButton->setLatched(m_paused);
    m_pauseButton->setCaption(m_paused ? L"Wznów" : L"Pauza");
    for (DynamicButton& entry : m_shopButtons) {
        entry.button()->setEnabled(!m_paused);
    }
    m_sellButton->setEnabled(!m_paused);
}

void GameForm::setPaused(bool paused)
{
    if (paused == m_paused) {
        return;
    }
    m_paused = paused;
    applyPauseToButtons();
    refreshWaveButton();
    refreshUpgradeButton();
    m_log.logger().log(paused ? L"Game paused." : L"Game resumed.");
}

bool GameForm::onPauseButton(int)
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    setPaused(!m_paused);
    return true;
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

vek::gui::CButton* GameForm::shownButton(KeyAction action)
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    vek::gui::CButton* button = nullptr;
    switch (action) {
    case KeyAction::ShopKind1:
    case KeyAction::ShopKind2:
    case KeyAction::ShopKind3:
    case KeyAction::ShopKind4: {
        const auto row = static_cast<std::size_t>(action) - static_cast<std::size_t>(KeyAction::ShopKind1);
        if (row < m_shopButtons.size()) {
            button = std::next(m_shopButtons.begin(), static_cast<std::ptrdiff_t>(row))->button().get();
        }
        break;
    }
    case KeyAction::Upgrade:
        button = m_upgradeButton.get();
        break;
    case KeyAction::Sell:
        button = m_sellButton.get();
        break;
    case KeyAction::Wave:
        button = m_waveButton.get();
        break;
    case KeyAction::Speed:
        button = m_speedButton.get();
        break;
    case KeyAction::Pause:
        // The strip's buttons are always on the screen.
        return m_pauseButton->isEnabled() ? m_pauseButton.get() : nullptr;
    case KeyAction::Mute:
        // Only a screen with sounds has the speaker button.
        return m_sounds && m_muteButton->isEnabled() ? m_muteButton.get() : nullptr;
    case KeyAction::Cancel:
        break;
    }
    // On the screen: in the sidebar that shows now (a hidden view's buttons have no parent).
    if (!button || button->getParent() != this || !button->isVisible() || !button->isEnabled()) {
        return nullptr;
    }
    return button;
}

bool GameForm::onGameKey(const sf::Event::KeyEvent& key)
{
    // Asked of every press, in order, before anything else may return.
    const bool altGr = vek::wrp::Keyboard::madeWithAltGr(key.code);
    // A held key repeats its press; only the first one acts.
    const bool repeated = !m_heldKeys.insert(key.code).second;
    if (!m_hasFocus || repeated) {
        return false;
    }
    // Ctrl and Alt make another key of it, and so does AltGr (Right Alt), which types the
    // Polish letters.
    if (altGr || key.control || key.alt || key.system || m_heldKeys.count(sf::Keyboard::RAlt) ||
        m_heldKeys.count(sf::Keyboard::LControl) || m_heldKeys.count(sf::Keyboard::RControl) ||
        vek::wrp::Keyboard::isKeyDown(vek::wrp::Keyboard::kRAlt)) {
        return false;
    }
    const GameKey* bound = findGameKey(key.code);
    if (!bound) {
        return false;
    }
    if (bound->action == KeyAction::Cancel) {
        cancelOrDeselect();
        return true;
    }
    // The button itself runs its handlers, under the rules of a click.
    if (vek::gui::CButton* button = shownButton(bound->action)) {
        button->click();
        return true;
    }
    return false;
}

void GameForm::drawVeil(vek::gui::DrawContext& context)
{
    if (m_paused) {
        // The keys never change: their lines are made once.
        static const std::vector<std::wstring> keyLines = keyHelpLines();
        m_veil.set(L"Pauza", keyLines);
    } else if (m_game.isGameOver()) {
        const GameOverShown shown{m_game.waveNumber(), m_profile.bestWave(), m_newRecord};
        if (!(shown == m_gameOverShown) || m_gameOverLines.empty()) {
            m_gameOverShown = shown;
            m_gameOverLines.clear();
            m_gameOverLines.push_back(L"Osiągnięta fala: " + vek::cmn::toWString(shown.wave));
            m_gameOverLines.push_back(L"Rekord: " + vek::cmn::toWString(shown.best));
            if (shown.newRecord) {
                m_gameOverLines.push_back(L"Nowy rekord!");
            }
            m_gameOverLines.push_back(L"");
            m_gameOverLines.push_back(L"Nową grę zaczyna przycisk „Rozpocznij nową grę”, N lub Enter.");
        }
        m_veil.set(L"Koniec gry", m_gameOverLines);
    } else {
        return;
    }
    m_veil.draw(context, kVeilArea);
}
