/*
 * The button and a lost focus both end in set(), which ignores a state that already holds and
 * otherwise updates the button, the screen and the log.
 */
#include "zelmo/game/gamepause.hpp"

GamePause::GamePause(std::mutex& gameLock, Changed changed)
    : m_gameLock(gameLock), m_changed(std::move(changed))
{
    m_button->clickEvent->push_back(vek::gui::ClickHandler(this, &GamePause::onButton, 0));
}

void GamePause::applyToButton()
{
    m_button->setLatched(m_paused);
    m_button->setCaption(m_paused ? L"Wznów" : L"Pauza");
}

void GamePause::set(bool paused)
{
    if (paused == m_paused) {
        return;
    }
    m_paused = paused;
    applyToButton();
    if (m_changed) {
        m_changed();
    }
    m_log.logger().log(paused ? L"Game paused." : L"Game resumed.");
}

bool GamePause::onButton(int)
{
    // Held through m_changed too, so that callback must not lock it again.
    std::lock_guard<std::mutex> lock(m_gameLock);
    set(!m_paused);
    return true;
}

void GamePause::onEvent(const sf::Event& event)
{
    if (event.type == sf::Event::LostFocus) {
        m_hasFocus = false;
    } else if (event.type == sf::Event::GainedFocus) {
        m_hasFocus = true;
    }
}

void GamePause::onFrameEnd()
{
    if (!m_hasFocus && !m_focusLossSeen) {
        std::lock_guard<std::mutex> lock(m_gameLock);
        set(true);
    }
    // Remembered so that a player who resumes without the focus is not paused again at the next
    // frame.
    m_focusLossSeen = !m_hasFocus;
}
