/*
 * Drives the game screen through clicks, keys, ticks and frames and checks what a pause stops,
 * what it still allows and how it ends. Ticks and game steps are counted apart: during a pause the
 * ticks go on while the steps stand still, and the tests measure a pause by comparing the two.
 * Baselines are therefore read once the pause holds and compared again after more ticks or after
 * resuming. The fixture supplies the form, the game and the log; PauseScreenWithTimer lets real
 * time pass instead of ticking by hand, and the frame rate test puts its own clock under the
 * pacing.
 */
#include "screenfixture.hpp"
#include "support/tempfiles.hpp"

#include "vek/common/wholefile.hpp"
#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/tower.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using zelmo::test::kBesideRoute;
using zelmo::test::ScreenTest;
using zelmo::test::TempDir;

namespace {

// A tile farther along the route's first stretch than kBesideRoute.
const sf::Vector2i kAlsoBesideRoute(4, 1);

// Equality is exact, floats included. The values compared are copies of positions that a paused
// game must not touch, so a tolerance could only hide a small movement.
struct EnemyPlace
{
    float x;
    float y;
    int hp;
    bool operator==(const EnemyPlace& o) const { return x == o.x && y == o.y && hp == o.hp; }
};

// Copies the values out, since anything referring to the live enemies would change along with them
// and compare equal. Comparing two results also notices an enemy added, removed or reordered, as
// vectors compare by size and then element by element.
std::vector<EnemyPlace> enemyPlaces(const zelmo::cmn::Game& game)
{
    std::vector<EnemyPlace> places;
    for (const auto& enemy : game.enemies()) {
        places.push_back({enemy->x(), enemy->y(), enemy->hp()});
    }
    return places;
}

// Counts lines equal to the whole text; a line that merely contains it does not count.
int count(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

}  // namespace

class PauseScreen : public ScreenTest
{};

// The tower, the running wave and triple speed are all in play before the pause, so movement,
// shooting, cash and lives each have a reason to change if a step slips through.
TEST_F(PauseScreen, PausedGameMakesNoStepAndChangesNothingThenGoesOnFromWhereItWas)
{
    buyTower(0, kBesideRoute);
    clickControl(m_form->waveButton());
    clickControl(m_form->speedButton());
    // Long enough for enemies to be on the map. With none, the lists of places would be equal
    // whether or not the game stood still.
    tick(100);
    ASSERT_FALSE(game().enemies().empty());

    clickControl(*m_form->pause().button());
    ASSERT_TRUE(m_form->pause().isPaused());
    // Read after the pause has taken hold, so that steps made up to the click are not mistaken for
    // steps made during it.
    const auto places = enemyPlaces(game());
    const std::uint64_t cash = game().cash();
    const int lives = game().lives();
    const std::int64_t kills = map().towerAtTile(kBesideRoute.x, kBesideRoute.y)->kills();
    const std::uint64_t steps = m_form->counters().steps();
    const std::uint64_t ticks = m_form->counters().ticks();
    tick(300);
    frame();
    EXPECT_EQ(m_form->counters().ticks() - ticks, 300u) << "the ticks still run";
    EXPECT_EQ(m_form->counters().steps(), steps) << "but make no game step";
    EXPECT_TRUE(enemyPlaces(game()) == places);
    EXPECT_EQ(game().cash(), cash);
    EXPECT_EQ(game().lives(), lives);
    EXPECT_EQ(map().towerAtTile(kBesideRoute.x, kBesideRoute.y)->kills(), kills);

    clickControl(*m_form->pause().button());
    EXPECT_FALSE(m_form->pause().isPaused());
    EXPECT_TRUE(m_form->speedButton().isLatched()) << "the speed latch outlives the pause";
    tick();
    // The 300 ticks of the pause are not owed: had they been saved up at triple speed, the
    // difference would be 903 steps instead of 3.
    EXPECT_EQ(m_form->counters().steps() - steps, 3u) << "one tick at triple speed, nothing owed";
    EXPECT_FALSE(enemyPlaces(game()) == places);
}

TEST_F(PauseScreen, ActionsThatChangeTheGameAreRefusedWhileSelectingAndCancellingStillWork)
{
    // A tower, and from its kills the cash for its upgrade and for another tower: by then the
    // lives are gone. (The refused wave button of a running game is among the keys' cases; at
    // game over the wave button starts a new game even while paused.)
    buyTower(0, kBesideRoute);
    clickControl(m_form->waveButton());
    const auto tower = map().towerAtTile(kBesideRoute.x, kBesideRoute.y);
    // Waiting for the upgrade's price matters later: the upgrade button must be refused because of
    // the pause, not for want of cash.
    ASSERT_TRUE(tickUntil([&] { return game().cash() >= static_cast<std::uint64_t>(tower->upgradeCost()); }));
    // A placement under way when the pause comes.
    clickControl(*shopEntry(0).button());
    // The kind has to be chosen before the pause, since choosing one during it is refused.
    ASSERT_TRUE(m_form->selectedShopItem());
    clickControl(*m_form->pause().button());
    ASSERT_TRUE(m_form->pause().isPaused());
    tick();
    frame();

    ASSERT_TRUE(game().isGameOver());
    // The reference for every refused action up to the resume: a purchase, upgrade or sale that
    // got through would show as a different amount.
    const std::uint64_t cash = game().cash();
    for (const DynamicButton& entry : m_form->shopButtons()) {
        EXPECT_FALSE(entry.button()->isEnabled());
    }
    clickTile(kAlsoBesideRoute.x, kAlsoBesideRoute.y);
    EXPECT_EQ(map().towerAtTile(kAlsoBesideRoute.x, kAlsoBesideRoute.y), nullptr) << "placing is refused";
    EXPECT_TRUE(m_form->selectedShopItem()) << "the placement waits";
    clickControl(*shopEntry(2).button());
    // Compares addresses, so it must be the very entry chosen before the pause, not just one that
    // looks the same.
    EXPECT_EQ(m_form->selectedShopItem(), &shopEntry(0)) << "buying another kind is refused";
    // Cancelling also clears the way for the next step, because clicks on a tower do not select it
    // while a placement is under way.
    clickTile(kAlsoBesideRoute.x, kAlsoBesideRoute.y, sf::Mouse::Right);
    EXPECT_FALSE(m_form->selectedShopItem()) << "cancelling still works";

    clickTile(kBesideRoute.x, kBesideRoute.y);
    ASSERT_TRUE(m_form->selectedTower()) << "selecting a tower still works";
    EXPECT_EQ(m_form->sellButton().getParent(), m_form.get()) << "its panel shows";
    tick();
    // Rules out the price as the reason for the disabled upgrade button, which leaves the pause.
    ASSERT_GE(game().cash(), static_cast<std::uint64_t>(m_form->selectedTower()->upgradeCost()));
    EXPECT_FALSE(m_form->upgradeButton().isEnabled());
    EXPECT_FALSE(m_form->sellButton().isEnabled());
    clickControl(m_form->upgradeButton());
    clickControl(m_form->sellButton());
    EXPECT_EQ(m_form->selectedTower()->level(), 1);
    EXPECT_EQ(map().towerAtTile(kBesideRoute.x, kBesideRoute.y), m_form->selectedTower());
    EXPECT_EQ(game().waveNumber(), 1);
    EXPECT_EQ(game().cash(), cash);

    // The handlers refuse by themselves, whatever calls them.
    EXPECT_FALSE(m_form->onUpgradeButton(0));
    EXPECT_FALSE(m_form->onSellButton(0));
    // The cast is needed because shopEntry() gives a const entry while the handler takes a pointer
    // to a mutable one.
    EXPECT_FALSE(m_form->onShopButton(const_cast<DynamicButton*>(&shopEntry(0))));
    EXPECT_EQ(game().cash(), cash);

    clickControl(*m_form->pause().button());
    tick();
    EXPECT_EQ(m_form->waveButton().isEnabled(), game().isGameOver() || game().canStartWave());
    EXPECT_TRUE(m_form->upgradeButton().isEnabled());
    EXPECT_TRUE(m_form->sellButton().isEnabled());
    const std::uint64_t cashBeforeSale = game().cash();
    // Read before the sale, which clears the selection and leaves no tower to ask.
    const int refund = m_form->selectedTower()->sellValue();
    clickControl(m_form->sellButton());
    EXPECT_FALSE(m_form->selectedTower());
    EXPECT_EQ(game().cash(), cashBeforeSale + static_cast<std::uint64_t>(refund));
    // The shop returns in place of the tower's panel, so a frame runs before its buttons are
    // checked.
    frame();
    for (const DynamicButton& entry : m_form->shopButtons()) {
        EXPECT_TRUE(entry.button()->isEnabled()) << "the shop is back and enabled";
    }
}

TEST_F(PauseScreen, LosingTheFocusPausesUntilThePlayerResumesAndTheLogSaysSoOncePerChange)
{
    // The focus handed over and back within one frame is not lost.
    focusEvent(false);
    // Both events arrive before the next frame() call, so the form ends that frame with the focus
    // it started with.
    focusEvent(true);
    frame();
    EXPECT_FALSE(m_form->pause().isPaused());

    focus(false);
    EXPECT_TRUE(m_form->pause().isPaused());
    EXPECT_TRUE(m_form->pause().button()->isLatched());
    EXPECT_EQ(m_form->pause().button()->getCaption(), L"Wznów");
    focus(true);
    EXPECT_TRUE(m_form->pause().isPaused()) << "the focus coming back does not resume";
    // A second loss while already paused must neither toggle the pause nor log it again; the
    // counts at the end depend on this.
    focus(false);
    focus(true);
    key(sf::Keyboard::Space);
    EXPECT_FALSE(m_form->pause().isPaused());
    EXPECT_EQ(m_form->pause().button()->getCaption(), L"Pauza");
    key(sf::Keyboard::P);
    key(sf::Keyboard::Pause);
    EXPECT_FALSE(m_form->pause().isPaused());

    m_form.reset();
    m_resources.reset();
    const std::vector<std::string> lines = m_log.finishTexts();
    // Two pauses: the first loss of focus and the P key. Two resumes: Space and the Pause key. The
    // repeated loss of focus and the one undone within a frame add no line.
    EXPECT_EQ(count(lines, "Game paused."), 2);
    EXPECT_EQ(count(lines, "Game resumed."), 2);
}

TEST_F(PauseScreen, VeilDarkensTheMapOnlyAndThePauseButtonSitsInTheStrip)
{
    // The pixel loops below take their strip bounds from this rectangle: x from 1060 to 1060 + 216
    // = 1276, y from 734 to 734 + 30 = 764.
    EXPECT_EQ(m_form->controlStrip().rect(), sf::FloatRect(1060, 734, 216, 30));
    EXPECT_EQ(m_form->pause().button()->getRect(), sf::FloatRect(1060, 734, 106, 30));
    frame();
    const sf::Image before = zelmo::test::snapshot(m_window);
    clickControl(*m_form->pause().button());
    frame();
    const sf::Image paused = zelmo::test::snapshot(m_window);
    // The map under the veil is darker everywhere; outside the map and the strip nothing changed.
    // A button's bevel runs along its bottom edge, one row below its rectangle: row 764.
    for (const sf::Vector2u p : {sf::Vector2u(5, 5), sf::Vector2u(500, 700), sf::Vector2u(1050, 300)}) {
        const sf::Color a = before.getPixel(p.x, p.y);
        const sf::Color b = paused.getPixel(p.x, p.y);
        // Adds up the channels to compare brightness, so the veil may shift the hue as long as the
        // sum drops.
        EXPECT_LT(b.r + b.g + b.b, a.r + a.g + a.b) << p.x << "," << p.y;
    }
    int changedOutside = 0;
    for (unsigned y = 0; y < 768; ++y) {
        for (unsigned x = 0; x < 1280; ++x) {
            // The map area is 22 x 15 tiles of 48 pixels, 1056 x 720.
            const bool map = x < 1056 && y < 720;
            const bool strip = x >= 1060 && x < 1276 && y >= 734 && y <= 764;
            if (!map && !strip && before.getPixel(x, y) != paused.getPixel(x, y)) {
                ++changedOutside;
            }
        }
    }
    // The status row stays; of the sidebar, only the disabled buttons' captions turn grey.
    int changedBelowButtons = 0;
    // Starts at row 345 to leave out the shop captions above, which do change, and starts at
    // column 1056 to cover just the sidebar.
    for (unsigned y = 345; y < 768; ++y) {
        for (unsigned x = 1056; x < 1280; ++x) {
            const bool strip = x >= 1060 && x < 1276 && y >= 734 && y <= 764;
            if (!strip && before.getPixel(x, y) != paused.getPixel(x, y)) {
                ++changedBelowButtons;
            }
        }
    }
    EXPECT_GT(changedOutside, 0) << "the shop's captions turn grey";
    EXPECT_EQ(changedBelowButtons, 0);
}

// The game's update thread and its tick timer, paused in real time.
class PauseScreenWithTimer : public ScreenTest
{
protected:
    // The third argument turns on the form's own timer, so the test sleeps where others call
    // tick().
    void SetUp() override { startScreen(true, std::string(), true); }

    std::uint64_t steps() { return m_form->counters().steps(); }
    std::uint64_t ticks() { return m_form->counters().ticks(); }
};

TEST_F(PauseScreenWithTimer, ResumingNeverReplaysTheTimeSpentPaused)
{
    key(sf::Keyboard::N);
    key(sf::Keyboard::Space);
    ASSERT_TRUE(m_form->pause().isPaused());
    const std::uint64_t stepsAtPause = steps();
    const std::uint64_t ticksAtPause = ticks();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(steps(), stepsAtPause);
    // 600 ms hold about 36 ticks at 60 a second; asking for just 20 leaves room for a busy
    // machine.
    EXPECT_GE(ticks() - ticksAtPause, 20u) << "the timer keeps running";

    key(sf::Keyboard::Space);
    // Ticks are read before steps: a tick that lands between the two reads then raises newTicks
    // but not the step difference, so it cannot break the upper bound.
    const std::uint64_t ticksAtResume = ticks();
    const std::uint64_t stepsAtResume = steps();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::uint64_t newTicks = ticks() - ticksAtResume;
    // At most the tick that was running when the pause ended counts on top.
    EXPECT_LE(steps() - stepsAtResume, newTicks + 1);
    // 100 ms bring about 6 steps, while replaying the pause would add some 36 more, so 30
    // separates the two cases clearly.
    EXPECT_LT(steps() - stepsAtResume, 30u) << "the 36 ticks of the pause are not made up";
    EXPECT_GT(steps(), stepsAtResume) << "and the game goes on";
}

// Frames are paced to the display; a paused game, whose map stands still, is shown at half
// that rate, and the full rate comes back with the game.
TEST_F(PauseScreen, PausedFramesComeAtHalfTheRate)
{
    std::int64_t now = 0;
    makeForm(false, [&now](GameForm::Seams& seams) {
        seams.paceClock = [&now] {
            return now;
        };
        // Moves the fake clock on instead of waiting, so the time measured is exactly what the
        // pacing asked to sleep, whatever the machine's speed.
        seams.paceSleep = [&now](std::int64_t micros) {
            now += micros;
        };
    });
    // Whole microseconds, rounded down as the division is: a rate of 60 gives 16666, so ten frames
    // take 166660 and ten paused ones 333320.
    const std::int64_t period = 1000000 / m_form->pacing().rate();
    const auto timeOfFrames = [&](int frames) {
        const std::int64_t start = now;
        for (int i = 0; i < frames; ++i) {
            frame();
        }
        return now - start;
    };
    // Lets the pacing settle first; the result is dropped because the opening frames need not last
    // a full period.
    timeOfFrames(2);
    EXPECT_EQ(timeOfFrames(10), 10 * period);
    clickControl(*m_form->pause().button());
    ASSERT_TRUE(m_form->pause().isPaused());
    EXPECT_EQ(timeOfFrames(10), 20 * period);
    key(sf::Keyboard::Space);
    ASSERT_FALSE(m_form->pause().isPaused());
    // One frame is left out of the measurement, as the change back from half rate may still show
    // in it.
    timeOfFrames(1);
    EXPECT_EQ(timeOfFrames(10), 10 * period);
}

// A game on the short route, lost within seconds of its first wave.
class PausedGameOverScreen : public ScreenTest
{
protected:
    void SetUp() override { startScreen(true, zelmo::test::kShortRouteMap); }
};

TEST_F(PausedGameOverScreen, TheGameOverVeilStaysSaysPausedAndANewGameStartsAndEndsThePause)
{
    // Before game over the pause refuses the wave, whatever calls its handler.
    key(sf::Keyboard::P);
    EXPECT_FALSE(m_form->waveButton().isEnabled());
    // Calls the handler directly, since a disabled button alone would not prove that the handler
    // refuses too.
    EXPECT_FALSE(m_form->onWaveButton(0));
    EXPECT_EQ(game().waveNumber(), 0);

    const struct
    {
        const char* name;
        bool byFocus;
    } ways[] = {{"the P key", false}, {"the focus lost", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way of pausing gets a new form, so neither the pause nor the game over of the
        // previous pass carries over. The veil reference below must be taken after this.
        makeForm();
        key(sf::Keyboard::N);
        ASSERT_TRUE(tickUntil([&] { return game().isGameOver(); }, 60 * 60));
        frame();
        const Veil& veil = m_form->mapView().veil();
        ASSERT_EQ(veil.title(), L"Koniec gry");
        // Stops the test here if there are no lines, because front() on an empty list is
        // undefined.
        ASSERT_FALSE(veil.lines().empty());
        EXPECT_NE(veil.lines().front(), L"Gra wstrzymana") << "not paused yet";

        if (way.byFocus) {
            focus(false);
        } else {
            key(sf::Keyboard::P);
            frame();
        }
        ASSERT_TRUE(m_form->pause().isPaused());
        tick();
        EXPECT_EQ(veil.title(), L"Koniec gry") << "the result stays in view";
        ASSERT_FALSE(veil.lines().empty());
        EXPECT_EQ(veil.lines().front(), L"Gra wstrzymana");
        EXPECT_TRUE(m_form->waveButton().isEnabled()) << "the way on stays open";

        // One click does both: at game over the handler starts a new game in spite of the pause
        // and lifts the pause with it.
        clickControl(m_form->waveButton());
        EXPECT_FALSE(game().isGameOver());
        EXPECT_FALSE(m_form->pause().isPaused()) << "a new game ends the pause";
        EXPECT_FALSE(m_form->pause().button()->isLatched());
        tick();
        // The new game waits for its first wave; the click that started it does not send one.
        EXPECT_EQ(m_form->waveButton().getCaption(), L"Uruchom pierwszą falę");
        EXPECT_TRUE(m_form->waveButton().isEnabled());
        if (way.byFocus) {
            // Gives back the focus taken in this pass, so that a further pass would not begin with
            // an unfocused window.
            focus(true);
        }
    }
}
