// Sound: the buttons' click, the game's events after each frame's input, and mute.

#include "zelmo/game/gameform.hpp"

#include <algorithm>

namespace {

// The profile attribute that keeps the player's mute from one run to the next.
const char* const kMutedAttribute = "muted";

}  // namespace

void GameForm::setSounds(GameSounds* sounds)
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    m_sounds = sounds;
    m_clickSound = sounds ? sounds->clickSound() : std::string();
    for (const std::shared_ptr<vek::gui::CButton>& button :
         {m_waveButton, m_speedButton, m_sellButton, m_upgradeButton, m_pauseButton, m_muteButton}) {
        button->setClickSound(m_clickSound);
    }
    for (DynamicButton& entry : m_shopButtons) {
        entry.button()->setClickSound(m_clickSound);
    }
    const auto& strip = m_controlStrip.controls();
    if (sounds && std::find(strip.begin(), strip.end(), m_muteButton) == strip.end()) {
        // The rest of the strip, right of the pause button.
        const sf::FloatRect pause = m_pauseButton->getRect();
        const float left = pause.left + pause.width + ControlStrip::kSpacing;
        m_muteButton->clickEvent->push_back(vek::gui::ClickHandler(this, &GameForm::onMuteButton, 0));
        m_controlStrip.add(m_muteButton, ControlStrip::kLeft + ControlStrip::kWidth - left);
    }
    // Given after the screen was shown, the profile's mute applies now.
    if (m_profileLoaded) {
        restoreMute();
    } else {
        applyMuteToButton();
    }
}

void GameForm::playGameSounds()
{
    if (!m_sounds) {
        return;
    }
    // Taken out under the lock, played after it: a sound never starts under the game lock.
    zelmo::cmn::GameEvents events;
    bool paused = false;
    {
        std::lock_guard<std::mutex> lock(m_gameMutex);
        events = m_game.events();
        m_game.events().clear();
        paused = m_paused;
    }
    m_sounds->setPaused(paused);
    m_sounds->play(events);
}

void GameForm::restoreMute()
{
    if (!m_sounds) {
        return;
    }
    // --mute has muted this run already; the profile may mute it, never unmute it.
    const std::string* kept = m_profile.attribute(kMutedAttribute);
    if (kept && *kept == "1") {
        m_sounds->setMuted(true);
    }
    applyMuteToButton();
}

void GameForm::applyMuteToButton()
{
    const bool muted = m_sounds && m_sounds->isMuted();
    m_muteButton->setLatched(muted);
    m_muteButton->setCaption(muted ? L"Wyciszony" : L"Dźwięk");
}

bool GameForm::onMuteButton(int)
{
    if (!m_sounds) {
        return false;
    }
    std::optional<zelmo::cmn::Profile> toSave;
    {
        std::lock_guard<std::mutex> lock(m_gameMutex);
        const bool muted = !m_sounds->isMuted();
        m_sounds->setMuted(muted);
        applyMuteToButton();
        m_log.logger().log(muted ? L"Sound muted." : L"Sound on.");
        if (m_profileLoaded) {
            m_profile.setAttribute(kMutedAttribute, muted ? "1" : "0");
            toSave = m_profile;
        }
    }
    if (toSave) {
        saveProfile(*toSave);
    }
    return true;
}
