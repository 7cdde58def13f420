#include "zelmo/game/screensounds.hpp"

#include "zelmo/game/controlstrip.hpp"
#include "zelmo/game/gamepause.hpp"
#include "zelmo/game/gamerecord.hpp"
#include "zelmo/libzelmo-common/game.hpp"

#include <algorithm>

namespace {

// The profile attribute that keeps the player's mute from one run to the next.
const char* const kMutedAttribute = "muted";

}  // namespace

ScreenSounds::ScreenSounds(std::mutex& gameLock, GameRecord& record) : m_gameLock(gameLock), m_record(record)
{}

void ScreenSounds::attach(GameSounds* sounds, ControlStrip& strip)
{
    m_sounds = sounds;
    m_clickSound = sounds ? sounds->clickSound() : std::string();
    m_button->setClickSound(m_clickSound);
    const auto& controls = strip.controls();
    if (sounds && std::find(controls.begin(), controls.end(), m_button) == controls.end()) {
        // The rest of the strip, right of what is there.
        float left = ControlStrip::kLeft;
        if (!controls.empty()) {
            const sf::FloatRect last = controls.back()->getRect();
            left = last.left + last.width + ControlStrip::kSpacing;
        }
        m_button->clickEvent->push_back(vek::gui::ClickHandler(this, &ScreenSounds::onButton, 0));
        strip.add(m_button, ControlStrip::kLeft + ControlStrip::kWidth - left);
    }
    // Given after the screen was shown, the profile's mute applies now.
    if (m_record.isLoaded()) {
        restoreMute(m_record.profile());
    } else {
        applyToButton();
    }
}

void ScreenSounds::restoreMute(const zelmo::cmn::Profile& profile)
{
    if (!m_sounds) {
        return;
    }
    // --mute has muted this run already; the profile may mute it, never unmute it.
    const std::string* kept = profile.attribute(kMutedAttribute);
    if (kept && *kept == "1") {
        m_sounds->setMuted(true);
    }
    applyToButton();
}

void ScreenSounds::applyToButton()
{
    const bool muted = m_sounds && m_sounds->isMuted();
    m_button->setLatched(muted);
    m_button->setCaption(muted ? L"Wyciszony" : L"Dźwięk");
}

void ScreenSounds::play(zelmo::cmn::Game& game, const GamePause& pause)
{
    if (!m_sounds) {
        return;
    }
    zelmo::cmn::GameEvents events;
    bool pausedNow = false;
    {
        std::lock_guard<std::mutex> lock(m_gameLock);
        events = game.events();
        game.events().clear();
        pausedNow = pause.isPaused();
    }
    m_sounds->setPaused(pausedNow);
    m_sounds->play(events);
}

bool ScreenSounds::onButton(int)
{
    if (!m_sounds) {
        return false;
    }
    bool write = false;
    bool replayClick = false;
    {
        std::lock_guard<std::mutex> lock(m_gameLock);
        const bool muted = !m_sounds->isMuted();
        m_sounds->setMuted(muted);
        applyToButton();
        // The press clicked while the sound was still off; a key makes no click.
        replayClick = !muted && m_button->isPressed() && !m_clickSound.empty();
        m_log.logger().log(muted ? L"Sound muted." : L"Sound on.");
        write = m_record.setAttribute(kMutedAttribute, muted ? "1" : "0");
    }
    if (replayClick) {
        m_button->playClickSound();
    }
    if (write) {
        m_record.write();
    }
    return true;
}
