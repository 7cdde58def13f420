#include "support/archivefiles.hpp"
#include "support/logcapture.hpp"
#include "support/mousedriver.hpp"
#include "support/tone.hpp"
#include "vek/common/audioengine.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/cbutton.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using vek::cmn::AudioEngine;
using vek::gui::CButton;
using zelmo::test::MouseDriver;

namespace {

// The audio library streams on threads of its own.
class ThreadedButtonSound : public testing::Test
{
protected:
    ThreadedButtonSound()
    {
        // Half a minute of a quiet tone: still playing when the handler looks.
        zelmo::test::writeTone(m_dir / "click.wav", 30.0);
    }

    // Presses and releases the left button over the button.
    static void clickOn(CButton& button)
    {
        MouseDriver mouse;
        button.onMouseUpdate(mouse.frame({5, 5}, true));
        button.onMouseUpdate(mouse.frame({5, 5}, false));
    }

    zelmo::test::LogCapture m_log;
    zelmo::test::TempDir m_dir;
};

}  // namespace

TEST_F(ThreadedButtonSound, ClickSoundStartsBeforeTheHandlersRun)
{
    // The handler starts a sound of its own: it gets the second slot exactly when the click
    // sound already holds the first.
    const struct
    {
        bool withSound;
        int handlerSlot;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withSound ? "with a click sound" : "without one");
        CButton button;
        button.setSize({40, 20});
        if (c.withSound) {
            button.setClickSound(m_dir / "click.wav");
        }
        vek::core::WeakSingleton<AudioEngine>::Ptr engine(vek::core::acquire);
        int slot = -2;
        button.clickEvent->emplace_back(
            [&](int) {
                const vek::cmn::MusicHandle handle = engine->playMusic(m_dir / "click.wav");
                slot = handle.slot;
                return true;
            },
            0);
        clickOn(button);
        EXPECT_EQ(slot, c.handlerSlot);
    }
}

TEST_F(ThreadedButtonSound, MissingSoundFileIsLoggedAndTheClickStillRuns)
{
    {
        CButton button;
        button.setSize({40, 20});
        button.setClickSound(m_dir / "missing.wav");
        int clicks = 0;
        button.clickEvent->emplace_back([&clicks](int) { return ++clicks, true; }, 0);
        clickOn(button);
        EXPECT_EQ(clicks, 1);
    }
    const std::vector<std::string> lines = m_log.finishTexts();
    const std::string expected = "Click sound \"" + (m_dir / "missing.wav") +
                                 "\" could not be played: CheckedPtr: Null pointer dereferenced.";
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << testing::PrintToString(lines);
}
