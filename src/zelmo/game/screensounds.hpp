#pragma once

#include "vek/common/logchannel.hpp"
#include "vek/gui/cbutton.hpp"
#include "zelmo/game/gamesounds.hpp"

#include <memory>
#include <mutex>
#include <string>

class ControlStrip;
class GamePause;
class GameRecord;

namespace zelmo::cmn {
class Game;
class Profile;
}  // namespace zelmo::cmn

// The game screen's sounds, beside the silent screen of the design: the click every button of
// the screen makes, the game's events played after each frame's input, and the speaker button
// (in the control strip, right of the pause button) whose mute the record keeps. Without
// sounds (tests, tools) the screen is silent and has no speaker button.
//
// The game lock guards the mute and the speaker button's look, taken by the button's handler;
// the game's events are taken out under it and played after it, so that no sound starts under
// the game lock. The sounds themselves are the main thread's.
class ScreenSounds
{
public:
    ScreenSounds(std::mutex& gameLock, GameRecord& record);

    // The sounds to play, not owned (they outlive the screen), or none; the speaker button goes
    // into the strip the first time there are sounds. Game lock held.
    void attach(GameSounds* sounds, ControlStrip& strip);
    bool hasSounds() const { return m_sounds != nullptr; }
    // The click for the screen's buttons; empty plays nothing.
    const std::string& clickSound() const { return m_clickSound; }
    const std::shared_ptr<vek::gui::CButton>& button() const { return m_button; }

    // The mute kept in the profile (muted="1") applies once it is read: it may mute the run,
    // never unmute it. Game lock held.
    void restoreMute(const zelmo::cmn::Profile& profile);
    // Plays what the game noted since the last frame, nothing while paused. Takes the game
    // lock to take the events out; main thread.
    void play(zelmo::cmn::Game& game, const GamePause& pause);

private:
    void applyToButton();
    // Mutes or unmutes and keeps the choice in the record.
    bool onButton(int);

    std::mutex& m_gameLock;
    GameRecord& m_record;
    GameSounds* m_sounds = nullptr;
    std::string m_clickSound;
    // Latched while muted.
    std::shared_ptr<vek::gui::CButton> m_button = std::make_shared<vek::gui::CButton>();
    vek::cmn::LogChannel m_log{L"Zelmo"};
};
