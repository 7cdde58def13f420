#pragma once

#include "vek/common/logchannel.hpp"
#include "vek/gui/cbutton.hpp"

#include <SFML/Window/Event.hpp>

#include <functional>
#include <memory>
#include <mutex>

// The pause of the game screen, beside what the screen's design has: a paused game gets no
// steps, so resuming owes none. It holds the pause button (in the control strip), follows the
// window's focus (a player called away finds the game waiting) and chooses the frame rate of a
// still map.
//
// The game lock guards m_paused: it is set by the button's handler and at a frame's end under
// that lock, always on the main thread, so the main thread may read it without the lock. The
// focus is the main thread's alone.
class GamePause
{
public:
    // Called with the game lock held after every change, for the screen's buttons to follow.
    using Changed = std::function<void()>;

    GamePause(std::mutex& gameLock, Changed changed);

    const std::shared_ptr<vek::gui::CButton>& button() const { return m_button; }
    bool isPaused() const { return m_paused; }
    // The state, the button's look and the log line, once per change (game lock held).
    void set(bool paused);
    // Gives the button the look of the state (after the screen reset its controls).
    void applyToButton();

    // The window's focus events; the rest are ignored.
    void onEvent(const sf::Event& event);
    bool hasFocus() const { return m_hasFocus; }
    // Pauses once the focus has been lost for a whole frame's events: a loss that came back
    // within them (the window taking the focus over from the pointer) is none. Takes the lock.
    void onFrameEnd();
    // How many of the display's frames one frame stands for: a paused game shows a still map,
    // and every other frame is enough for the sidebar and the keys to answer at once.
    int framePeriods() const { return m_paused ? 2 : 1; }

private:
    bool onButton(int);

    std::mutex& m_gameLock;
    Changed m_changed;
    std::shared_ptr<vek::gui::CButton> m_button = std::make_shared<vek::gui::CButton>();
    bool m_paused = false;
    bool m_hasFocus = true;
    // Whether the loss of the focus has paused the game already.
    bool m_focusLossSeen = false;
    vek::cmn::LogChannel m_log{L"Zelmo"};
};
