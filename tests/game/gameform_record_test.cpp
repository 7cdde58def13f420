#include "screenfixture.hpp"
#include "support/tempfiles.hpp"

#include "vek/common/filelock.hpp"
#include "vek/common/wholefile.hpp"
#include "zelmo/libzelmo-common/profile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using zelmo::test::kShortRouteMap;
using zelmo::test::ScreenTest;
using zelmo::test::TempDir;

namespace {

std::string readText(const std::string& path)
{
    std::string bytes;
    vek::cmn::readWholeFile(path, bytes);
    return bytes;
}

bool logged(const std::vector<std::string>& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

}  // namespace

class RecordScreen : public ScreenTest
{
protected:
    // Started by each test, once it has put the profile in place.
    void SetUp() override {}

    // The first screen loads the map; later ones (later runs of the game) reuse it.
    void start()
    {
        m_profilePath = m_dir / zelmo::cmn::Profile::kFileName;
        if (m_started) {
            makeForm();
        } else {
            startScreen(true, kShortRouteMap);
            m_started = true;
        }
    }

    // Starts a wave with the N key and plays until the lives are gone.
    void loseAGame()
    {
        key(sf::Keyboard::N);
        ASSERT_TRUE(tickUntil([&] { return game().isGameOver(); }, 60 * 60));
        frame();
        waitForRecord();
    }

    TempDir m_dir;
    bool m_started = false;
};

TEST_F(RecordScreen, GameOverShowsTheVeilAndKeepsTheRecordForTheNextRun)
{
    start();
    frame();
    const sf::Color before = zelmo::test::snapshot(m_window).getPixel(100, 60);
    loseAGame();
    EXPECT_EQ(m_form->waveButton().getCaption(), L"Rozpocznij nową grę") << "the designed caption stays";
    EXPECT_TRUE(m_form->record().isNewRecord());
    EXPECT_EQ(m_form->record().profile().bestWave(), 1);
    EXPECT_EQ(readText(m_profilePath), "<profile best_wave=\"1\" games=\"1\" />\n");
    const sf::Color veiled = zelmo::test::snapshot(m_window).getPixel(100, 60);
    EXPECT_LT(veiled.r + veiled.g + veiled.b, before.r + before.g + before.b) << "the veil covers the map";

    // Enter starts a new game; the same wave again is no new record, but one more game.
    key(sf::Keyboard::Return);
    tick();
    EXPECT_FALSE(game().isGameOver());
    frame();
    EXPECT_EQ(zelmo::test::snapshot(m_window).getPixel(100, 60), before) << "no veil in a new game";
    loseAGame();
    EXPECT_FALSE(m_form->record().isNewRecord());
    EXPECT_EQ(m_form->record().previousRecord(), 1);
    EXPECT_EQ(readText(m_profilePath), "<profile best_wave=\"1\" games=\"2\" />\n");

    // The next run starts with the record.
    m_form.reset();
    start();
    EXPECT_EQ(m_form->record().profile().bestWave(), 1);
    EXPECT_EQ(m_form->record().profile().games(), 2);
    m_form.reset();
    m_resources.reset();
    const std::vector<std::string> lines = m_log.finishTexts();
    EXPECT_TRUE(logged(lines, "No profile " + m_profilePath + " yet"));
    EXPECT_TRUE(logged(lines, "Profile " + m_profilePath + " written: best wave 1, 1 games."));
    EXPECT_TRUE(logged(lines, "Profile " + m_profilePath + " read: best wave 1, 2 games."));
}

TEST_F(RecordScreen, AGameClosedOrReplacedCountsOnceAWaveHasStarted)
{
    struct Case
    {
        const char* name;
        const char* before;  // null: no file
        bool waveStarted;
        bool replaced;      // by a new game, else the window is closed
        const char* after;  // null: no file
    };
    const Case cases[] = {
        {"first run", nullptr, true, false, "<profile best_wave=\"1\" games=\"1\" />\n"},
        {"beaten", "<profile best_wave=\"0\" games=\"4\" muted=\"1\"/>", true, false,
         "<profile best_wave=\"1\" games=\"5\" muted=\"1\" />\n"},
        {"not beaten", "<profile best_wave=\"3\" games=\"4\"/>", true, false,
         "<profile best_wave=\"3\" games=\"5\" />\n"},
        {"replaced by a new game", "<profile best_wave=\"3\" games=\"4\"/>", true, true,
         "<profile best_wave=\"3\" games=\"5\" />\n"},
        {"no wave started", "<profile best_wave=\"3\" games=\"4\"/>", false, false,
         "<profile best_wave=\"3\" games=\"4\"/>"},
        {"no wave started, replaced", nullptr, false, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_dir / zelmo::cmn::Profile::kFileName);
        if (c.before) {
            std::ofstream(m_dir / zelmo::cmn::Profile::kFileName) << c.before;
        }
        start();
        if (c.waveStarted) {
            key(sf::Keyboard::N);
        }
        tick(10);
        ASSERT_FALSE(game().isGameOver());
        if (c.replaced) {
            m_form->onShow();
            EXPECT_EQ(game().waveNumber(), 0) << "a new game";
            waitForRecord();
            EXPECT_EQ(readText(m_profilePath), c.after ? c.after : "");
        }
        m_form.reset();
        EXPECT_EQ(readText(m_profilePath), c.after ? c.after : "") << "counted once";
    }
}

TEST_F(RecordScreen, DamagedProfileIsSetAsideAndAFolderThatCannotBeWrittenKeepsThePlayGoing)
{
    std::ofstream(m_dir / zelmo::cmn::Profile::kFileName) << "<profile best_wave=\"x\"/>";
    start();
    EXPECT_EQ(m_form->record().profile().bestWave(), 0);
    EXPECT_EQ(readText(m_profilePath + ".damaged"), "<profile best_wave=\"x\"/>");
    loseAGame();
    EXPECT_EQ(readText(m_profilePath), "<profile best_wave=\"1\" games=\"1\" />\n");

    // A record that cannot be written: the game goes on and the record stays for this run.
    m_form.reset();
    m_profilePath = m_dir / "missing-folder/profile.xml";
    makeForm();
    loseAGame();
    EXPECT_EQ(m_form->record().profile().bestWave(), 1);
    key(sf::Keyboard::N);
    tick();
    EXPECT_FALSE(game().isGameOver()) << "a new game starts";
    m_form.reset();
    m_resources.reset();
    const std::vector<std::string> lines = m_log.finishTexts();
    EXPECT_TRUE(logged(lines, "[WARNING, Zelmo] Profile " + m_dir / "profile.xml" + " is damaged ("));
    EXPECT_TRUE(logged(lines, "[WARNING, Zelmo] Profile " + m_dir / "missing-folder/profile.xml" +
                                  " cannot be written ("));
}

TEST_F(RecordScreen, TheRecordIsWrittenOffTheThreadThatTicks)
{
    start();
    // The second frame logs the end of start-up from this thread, which also plays the ticks.
    frame();
    frame();
    loseAGame();
    m_form.reset();
    m_resources.reset();
    std::string ticking, writing;
    for (const std::string& line : m_log.finish()) {
        const std::string thread = line.substr(0, line.find(": "));
        if (line.find("First frame presented.") != std::string::npos) {
            ticking = thread;
        } else if (line.find("Profile " + m_profilePath + " written") != std::string::npos) {
            writing = thread;
        }
    }
    ASSERT_FALSE(ticking.empty());
    ASSERT_FALSE(writing.empty());
    EXPECT_NE(writing, ticking) << "a slow disk would hold the ticks back";
}

// Another run wrote a better record while this one played: the game over keeps it, counts this
// game on top of that run's, and shows no new record.
TEST_F(RecordScreen, AGameOverMergesWithAProfileChangedMeanwhile)
{
    start();
    std::ofstream(m_profilePath)
        << "<profile best_wave=\"7\" games=\"9\" colour=\"red\"><note>keep me</note></profile>";
    loseAGame();
    EXPECT_FALSE(m_form->record().isNewRecord());
    EXPECT_EQ(m_form->record().previousRecord(), 7);
    EXPECT_EQ(m_form->record().profile().bestWave(), 7);
    EXPECT_EQ(m_form->record().profile().games(), 10);
    EXPECT_EQ(readText(m_profilePath), "<profile best_wave=\"7\" games=\"10\" colour=\"red\">\n"
                                       "    <note>keep me</note>\n"
                                       "</profile>\n");
}

// A lock another run holds too long: the write waits for it, says so, and is made when the game
// closes.
TEST_F(RecordScreen, AHeldLockPutsTheWriteOffToTheEnd)
{
    start();
    vek::cmn::FileLock held;
    ASSERT_EQ(held.lock(m_profilePath + zelmo::cmn::Profile::kLockSuffix, std::chrono::milliseconds(0)),
              vek::cmn::FileLock::Status::Locked);
    loseAGame();
    EXPECT_FALSE(std::filesystem::exists(m_profilePath));
    EXPECT_FALSE(m_form->record().isNewRecord()) << "not a record before the file has been compared";
    held.unlock();
    m_form.reset();
    EXPECT_EQ(readText(m_profilePath), "<profile best_wave=\"1\" games=\"1\" />\n");
    m_resources.reset();
    const std::vector<std::string> lines = m_log.finishTexts();
    EXPECT_TRUE(logged(lines, "[WARNING, Zelmo] Profile " + m_profilePath + " not written now: its lock " +
                                  m_profilePath +
                                  ".lock is held by another program for longer than 1000 ms; it "
                                  "is written at the next change or when the game closes."));
    EXPECT_TRUE(logged(lines, "Profile " + m_profilePath + " written: best wave 1, 1 games."));
}
