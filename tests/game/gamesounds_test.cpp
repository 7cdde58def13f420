#include "screenfixture.hpp"

#include "support/archivefiles.hpp"
#include "support/tempfiles.hpp"
#include "vek/common/audioengine.hpp"
#include "zelmo/game/gamesounds.hpp"
#include "zelmo/libzelmo-common/gameevents.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

using zelmo::cmn::GameEvent;
using zelmo::cmn::GameEvents;
using zelmo::test::ScreenTest;

namespace {

constexpr std::int64_t kFrameMicros = 1000000 / 60;

// The sounds of the built package on the suite's audio device, with a clock the test steps;
// the game screen is built by each test, after its profile file is in place.
class ThreadedGameSounds : public ScreenTest
{
protected:
    void SetUp() override {}

    // The screen with sounds, shown; its record file is m_profilePath when that is set.
    void start()
    {
        startScreen(true);
        m_sounds.load();
        m_form->setSounds(&m_sounds);
    }

    // One tick of the game and the input part of a frame (where the sounds start), a sixtieth
    // of a second on the sounds' clock; nothing is drawn.
    void step()
    {
        m_now += kFrameMicros;
        m_micros += kFrameMicros;
        tick();
        m_form->onFrameBegin();
        m_form->onFrameEnd();
    }

    // The sounds the voices play now.
    std::multiset<int> playing() const
    {
        std::multiset<int> ids;
        for (int v = 0; v < vek::cmn::SoundPlayer::kVoices; ++v) {
            if (m_sounds.player().playing(v) >= 0) {
                ids.insert(m_sounds.player().playing(v));
            }
        }
        return ids;
    }

    void pressKey(sf::Keyboard::Key key)
    {
        sf::Event event;
        event.type = sf::Event::KeyPressed;
        event.key = sf::Event::KeyEvent{key, false, false, false, false};
        m_form->onEvent(event);
        event.type = sf::Event::KeyReleased;
        m_form->onEvent(event);
        frame();
    }

    // Two laser towers beside the route's first stretch, then the first wave.
    void towersAndAWave()
    {
        for (int tx : {3, 4}) {
            clickControl(*shopEntry(0).button());
            clickTile(tx, 1);
        }
        clickControl(m_form->waveButton());
    }

    std::int64_t m_now = 5000000;
    GameSounds m_sounds{[this] {
        return m_now;
    }};
    vek::core::WeakSingleton<vek::cmn::AudioEngine>::Ptr m_audio{vek::core::acquire};
};

}  // namespace

TEST_F(ThreadedGameSounds, EveryEventHasItsOwnSoundFromThePackage)
{
    start();
    ASSERT_TRUE(m_sounds.hasDevice());
    EXPECT_EQ(m_sounds.clickSound(), "zelmo/sounds/click.ogg");
    std::set<int> ids;
    std::set<std::string> files;
    for (const GameSounds::Sound& sound : GameSounds::kSounds) {
        SCOPED_TRACE(sound.file);
        files.insert(sound.file);
        const int id = m_sounds.soundId(sound.event);
        ASSERT_GE(id, 0) << "not in the package, or does not decode";
        ids.insert(id);
        // That event alone starts that sound alone.
        GameEvents events;
        events.add(sound.event);
        events.add(sound.event);
        m_now += 100000;
        EXPECT_EQ(m_sounds.play(events), 1);
        EXPECT_EQ(playing().count(id), 1u);
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(zelmo::cmn::kGameEventCount));
    EXPECT_EQ(files.size(), static_cast<std::size_t>(zelmo::cmn::kGameEventCount));
}

TEST_F(ThreadedGameSounds, GameSoundsSilentWhileMutedOrPausedClicksOnlyWhileMuted)
{
    start();
    GameEvents all;
    for (const GameSounds::Sound& sound : GameSounds::kSounds) {
        all.add(sound.event);
    }
    const struct
    {
        bool muted;
        bool paused;
    } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.muted) + " " + std::to_string(c.paused));
        m_sounds.setMuted(c.muted);
        m_sounds.setPaused(c.paused);
        const bool silent = c.muted || c.paused;
        m_now += 100000;
        EXPECT_EQ(m_sounds.play(all), silent ? 0 : zelmo::cmn::kGameEventCount);
        EXPECT_EQ(m_audio->isMuted(), c.muted) << "the buttons' click";
        if (silent) {
            EXPECT_TRUE(playing().empty());
        }
    }
}

TEST_F(ThreadedGameSounds, TheScreenPlaysItsGameAfterTheFrameAndNothingWhilePaused)
{
    start();
    towersAndAWave();
    frame();
    EXPECT_EQ(playing().count(m_sounds.soundId(GameEvent::WaveStarted)), 1u);
    // The towers fire once the first enemy comes near.
    bool shot = false;
    for (int i = 0; i < 600 && !shot; ++i) {
        step();
        shot = playing().count(m_sounds.soundId(GameEvent::LaserShot)) > 0;
    }
    EXPECT_TRUE(shot);

    clickControl(*m_form->pause().button());
    ASSERT_TRUE(m_form->pause().isPaused());
    EXPECT_TRUE(playing().empty()) << "pausing silences what plays";
    EXPECT_FALSE(m_audio->isMuted()) << "the buttons still click";
    const std::uint64_t started = m_sounds.startedCount();
    for (int i = 0; i < 120; ++i) {
        step();
    }
    EXPECT_EQ(m_sounds.startedCount(), started);

    clickControl(*m_form->pause().button());
    ASSERT_FALSE(m_form->pause().isPaused());
    EXPECT_FALSE(m_audio->isMuted());
    for (int i = 0; i < 60; ++i) {
        step();
    }
    EXPECT_GT(m_sounds.startedCount(), started);
}

TEST_F(ThreadedGameSounds, TripleSpeedDoesNotTripleTheNoise)
{
    // Sounds started in 20 s of a wave, at normal speed and at triple speed: each sound starts
    // at most once per 50 ms, so the faster game sounds more often, but not three times as often.
    std::uint64_t started[2] = {0, 0};
    for (int fast = 0; fast < 2; ++fast) {
        start();
        if (fast) {
            clickControl(m_form->speedButton());
        }
        towersAndAWave();
        const std::uint64_t before = m_sounds.startedCount();
        for (int i = 0; i < 20 * 60; ++i) {
            step();
        }
        started[fast] = m_sounds.startedCount() - before;
        m_form.reset();
    }
    std::printf("sounds started in 20 s: normal speed %llu, triple speed %llu\n",
                static_cast<unsigned long long>(started[0]), static_cast<unsigned long long>(started[1]));
    ASSERT_GT(started[0], 50u) << "the towers fired";
    EXPECT_LT(started[1], 2 * started[0]) << "normal " << started[0] << ", triple " << started[1];
    // Never above one start of each sound per 50 ms.
    EXPECT_LE(started[1], static_cast<std::uint64_t>(20 * 20 * zelmo::cmn::kGameEventCount));
}

TEST_F(ThreadedGameSounds, TheSpeakerButtonAndMKeepTheMuteInTheProfile)
{
    zelmo::test::TempDir dir;
    m_profilePath = dir / "profile.xml";
    zelmo::test::writeFile(m_profilePath, "<profile best_wave=\"7\" games=\"3\" colour=\"blue\"/>");
    start();
    EXPECT_FALSE(m_sounds.isMuted());
    EXPECT_FALSE(m_form->sounds().button()->isLatched());
    EXPECT_EQ(m_form->sounds().button()->getCaption(), L"Dźwięk");
    // Beside the pause button, in the rest of the strip.
    const sf::FloatRect pause = m_form->pause().button()->getRect();
    const sf::FloatRect speaker = m_form->sounds().button()->getRect();
    EXPECT_EQ(speaker.top, pause.top);
    EXPECT_EQ(speaker.left, pause.left + pause.width + ControlStrip::kSpacing);
    EXPECT_EQ(speaker.left + speaker.width, ControlStrip::kLeft + ControlStrip::kWidth);

    clickControl(*m_form->sounds().button());
    EXPECT_TRUE(m_sounds.isMuted());
    EXPECT_TRUE(m_form->sounds().button()->isLatched());
    EXPECT_EQ(m_form->sounds().button()->getCaption(), L"Wyciszony");
    waitForRecord();
    zelmo::cmn::Profile kept;
    ASSERT_TRUE(kept.load(m_profilePath).source == zelmo::cmn::Profile::Source::Read);
    EXPECT_EQ(kept.bestWave(), 7);
    EXPECT_EQ(kept.games(), 3);
    ASSERT_TRUE(kept.attribute("colour"));
    EXPECT_EQ(*kept.attribute("colour"), "blue");
    ASSERT_TRUE(kept.attribute("muted"));
    EXPECT_EQ(*kept.attribute("muted"), "1");

    // The next run starts muted; M unmutes it and keeps that.
    m_form.reset();
    GameSounds next([this] { return m_now; });
    startScreen(true);
    next.load();
    m_form->setSounds(&next);
    EXPECT_TRUE(next.isMuted());
    EXPECT_TRUE(m_form->sounds().button()->isLatched());
    pressKey(sf::Keyboard::M);
    EXPECT_FALSE(next.isMuted());
    waitForRecord();
    ASSERT_TRUE(kept.load(m_profilePath).source == zelmo::cmn::Profile::Source::Read);
    EXPECT_EQ(*kept.attribute("muted"), "0");
    EXPECT_EQ(kept.bestWave(), 7);
    m_form.reset();
}

TEST_F(ThreadedGameSounds, MuteOnTheCommandLineLastsOneRunAndLeavesTheProfile)
{
    zelmo::test::TempDir dir;
    m_profilePath = dir / "profile.xml";
    const std::string text = "<profile best_wave=\"2\" games=\"1\" muted=\"0\"/>";
    zelmo::test::writeFile(m_profilePath, text);
    m_sounds.setMuted(true);  // as zelmo --mute does
    start();
    EXPECT_TRUE(m_sounds.isMuted());
    EXPECT_TRUE(m_form->sounds().button()->isLatched());
    for (int i = 0; i < 10; ++i) {
        step();
    }
    m_form.reset();
    EXPECT_EQ(zelmo::test::readFile(m_profilePath), text);
}

TEST_F(ThreadedGameSounds, AScreenWithoutSoundsHasNoSpeakerButtonAndMDoesNothing)
{
    startScreen(true);
    EXPECT_EQ(m_form->controlStrip().controls().size(), 1u);
    pressKey(sf::Keyboard::M);
    EXPECT_FALSE(m_audio->isMuted());
}

TEST_F(ThreadedGameSounds, ThePauseAndSpeakerButtonsClickLikeEveryButton)
{
    start();
    // A press and release over the button, then the input part of the next frame: the click
    // starts there, the handler runs, and the game's sounds follow the new state.
    const auto press = [this](const vek::gui::TControl& button) {
        const sf::FloatRect r = button.getRect();
        moveTo(static_cast<int>(r.left + r.width / 2), static_cast<int>(r.top + r.height / 2));
        setButton(sf::Mouse::Left, true);
        frame();
        setButton(sf::Mouse::Left, false);
        m_micros += 20000;
        m_form->onFrameBegin();
        m_form->onFrameEnd();
    };
    const struct
    {
        const char* name;
        const vek::gui::TControl& button;
        bool paused;
        bool muted;
    } presses[] = {
        {"pause", *m_form->pause().button(), true, false},
        {"resume", *m_form->pause().button(), false, false},
        {"mute", *m_form->sounds().button(), false, true},
        {"unmute", *m_form->sounds().button(), false, false},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(m_audio->playingCount(), 0);
        press(p.button);
        ASSERT_EQ(m_form->pause().isPaused(), p.paused);
        ASSERT_EQ(m_sounds.isMuted(), p.muted);
        EXPECT_EQ(m_audio->playingCount(), 1) << "its click sounds";
        // The click ends before the next press.
        for (int i = 0; i < 200 && m_audio->playingCount() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}
