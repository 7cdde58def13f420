/*
 * Drives the game screen by keyboard and compares the outcome with what the matching button would
 * do. A table gives each key a starting situation, built from clicks and ticks, and a check; a
 * snapshot taken just before the press shows what changed, or that nothing did. The other tests
 * cover modifiers, the window's focus and the help text on the pause screen.
 */
#include "screenfixture.hpp"

#include "vek/common/textutils.hpp"
#include "zelmo/libzelmo-common/tower.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using zelmo::test::kBesideRoute;
using zelmo::test::ScreenTest;

// Adds to ScreenTest a snapshot of the form and the game, so that a test can assert that a key did
// nothing without naming each value it might have changed.
class KeysScreen : public ScreenTest
{
protected:
    // What a key may change, taken before and after it.
    struct State
    {
        // The address of the chosen shop entry, null while no placement is under way.
        const DynamicButton* placing;
        bool towerSelected;
        // 0 when no tower stands on the watched tile.
        int towerLevel;
        bool towerStands;
        int wave;
        bool fast;
        bool paused;
        std::uint64_t cash;

        // A field added to State must be compared here as well, or the cases that expect nothing
        // would pass even when a key changes it.
        bool operator==(const State& o) const
        {
            return placing == o.placing && towerSelected == o.towerSelected && towerLevel == o.towerLevel &&
                   towerStands == o.towerStands && wave == o.wave && fast == o.fast && paused == o.paused &&
                   cash == o.cash;
        }
    };

    State state()
    {
        // Only this one tile is watched, so the setups have to build their tower here for its
        // level to be seen.
        const auto tower = map().towerAtTile(kBesideRoute.x, kBesideRoute.y);
        return State{m_form->selectedShopItem(), static_cast<bool>(m_form->selectedTower()),
                     tower ? tower->level() : 0, static_cast<bool>(tower),
                     game().waveNumber(),        m_form->speedButton().isLatched(),
                     m_form->pause().isPaused(), game().cash()};
    }
};

// Every key against the button it stands for: it acts as a click on that button while the
// button is on the screen and enabled, and does nothing while it is hidden or disabled.
TEST_F(KeysScreen, EachKeyDoesWhatItsButtonDoesAndNothingWhileTheButtonIsDisabledOrHidden)
{
    using Setup = std::function<void()>;
    using Check = std::function<void(const State& before)>;
    // Leaves the new form as it is, with the shop showing and nothing chosen.
    const Setup shop = [] {
    };
    // The purchase must leave too little cash for an upgrade, since the case of U without the cash
    // starts from here.
    const Setup selected = [this]() {
        buyTower(0, kBesideRoute);
        clickTile(kBesideRoute.x, kBesideRoute.y);
        tick();
    };
    // Entries count from 0, so entry 2 is the one that key 3 stands for.
    const Setup placing = [this]() {
        clickControl(*shopEntry(2).button());
    };
    const Setup waveRunning = [this]() {
        clickControl(m_form->waveButton());
        tick();
    };
    const Setup paused = [this]() {
        clickControl(*m_form->pause().button());
    };
    const Setup selectedPaused = [selected, paused]() {
        selected();
        paused();
    };
    // A tower and, from its kills in the first wave, the cash for its upgrade.
    const Setup selectedRich = [this]() {
        buyTower(0, kBesideRoute);
        clickControl(m_form->waveButton());
        const auto tower = map().towerAtTile(kBesideRoute.x, kBesideRoute.y);
        // A failed ASSERT_TRUE returns from this lambda only: the failure is recorded and the case
        // goes on with its key and check.
        ASSERT_TRUE(
            tickUntil([&] { return game().cash() >= static_cast<std::uint64_t>(tower->upgradeCost()); }));
        clickTile(kBesideRoute.x, kBesideRoute.y);
        tick();
    };
    // The cash for the upgrade is there, so it is the pause alone that has to stop the key.
    const Setup selectedRichPaused = [selectedRich, paused]() {
        selectedRich();
        paused();
    };
    // Reads the state anew when called, after the key, and compares it with the snapshot the loop
    // passes in.
    const Check nothing = [this](const State& before) {
        EXPECT_TRUE(state() == before);
    };

    struct Case
    {
        const char* name;
        Setup setup;
        sf::Keyboard::Key key;
        Check check;
    };
    // While paused, the keys for the shop, upgrade, sale and wave must do nothing, whereas Esc, F
    // and P still act.
    const Case cases[] = {
        {"1 chooses the first kind", shop, sf::Keyboard::Num1,
         [this](const State&) {
             EXPECT_EQ(m_form->selectedShopItem(), &shopEntry(0));
         }},
        {"4 chooses the fourth kind", shop, sf::Keyboard::Num4,
         [this](const State&) {
             EXPECT_EQ(m_form->selectedShopItem(), &shopEntry(3));
             EXPECT_TRUE(shopEntry(3).button()->isLatched());
         }},
        {"3 again ends the placement", placing, sf::Keyboard::Num3,
         [this](const State&) {
             EXPECT_EQ(m_form->selectedShopItem(), nullptr);
             EXPECT_FALSE(shopEntry(2).button()->isLatched());
         }},
        {"2 moves the placement", placing, sf::Keyboard::Num2,
         [this](const State&) {
             EXPECT_EQ(m_form->selectedShopItem(), &shopEntry(1));
         }},
        {"2 with the shop hidden", selected, sf::Keyboard::Num2, nothing},
        {"1 while paused", paused, sf::Keyboard::Num1, nothing},
        {"Esc ends a placement", placing, sf::Keyboard::Escape,
         [this](const State&) {
             EXPECT_EQ(m_form->selectedShopItem(), nullptr);
         }},
        {"Esc drops the selection", selected, sf::Keyboard::Escape,
         [this](const State&) {
             EXPECT_FALSE(m_form->selectedTower());
         }},
        {"Esc while paused still cancels", selectedPaused, sf::Keyboard::Escape,
         [this](const State&) {
             EXPECT_FALSE(m_form->selectedTower());
         }},
        {"U upgrades", selectedRich, sf::Keyboard::U,
         [this](const State& before) {
             EXPECT_EQ(state().towerLevel, 2);
             EXPECT_LT(state().cash, before.cash);
         }},
        {"U without the cash", selected, sf::Keyboard::U, nothing},
        {"U with no tower selected", shop, sf::Keyboard::U, nothing},
        {"U while paused", selectedRichPaused, sf::Keyboard::U, nothing},
        {"S sells", selected, sf::Keyboard::S,
         [this](const State& before) {
             EXPECT_FALSE(m_form->selectedTower());
             // No wave runs in this setup, so no kill can add to the cash and the 25 come from the
             // sale.
             EXPECT_EQ(state().cash, before.cash + 25);
         }},
        {"S with no tower selected", shop, sf::Keyboard::S, nothing},
        {"S while paused", selectedPaused, sf::Keyboard::S, nothing},
        {"N starts the first wave", shop, sf::Keyboard::N,
         [this](const State&) {
             EXPECT_EQ(game().waveNumber(), 1);
         }},
        {"Enter starts it too", selected, sf::Keyboard::Return,
         [this](const State&) {
             EXPECT_EQ(game().waveNumber(), 1);
         }},
        {"N while a wave runs", waveRunning, sf::Keyboard::N, nothing},
        {"N while paused", paused, sf::Keyboard::N, nothing},
        {"F latches the speed", shop, sf::Keyboard::F,
         [this](const State&) {
             EXPECT_TRUE(m_form->speedButton().isLatched());
             EXPECT_EQ(m_form->speedButton().getCaption(), L"Zmniejsz szybkość gry");
         }},
        {"F while paused", paused, sf::Keyboard::F,
         [this](const State&) {
             EXPECT_TRUE(m_form->speedButton().isLatched());
         }},
        {"Space pauses", shop, sf::Keyboard::Space,
         [this](const State&) {
             EXPECT_TRUE(m_form->pause().isPaused());
         }},
        {"P resumes", paused, sf::Keyboard::P,
         [this](const State&) {
             EXPECT_FALSE(m_form->pause().isPaused());
         }},
        {"Pause pauses", selected, sf::Keyboard::Pause,
         [this](const State&) {
             EXPECT_TRUE(m_form->pause().isPaused());
         }},
        {"a key of no button", selected, sf::Keyboard::Q, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case keeps the tower, cash or pause of one from reaching the next.
        makeForm();
        c.setup();
        // One frame settles the setup before the snapshot, and another settles the key before the
        // check. Without the first, a late effect of the setup could be taken for the key's.
        frame();
        const State before = state();
        key(c.key);
        frame();
        c.check(before);
    }
}

TEST_F(KeysScreen, AKeyActsOncePerPressAndNotWithCtrlAltOrWithoutTheFocus)
{
    // Held: the repeated presses the window reports do not act again.
    keyDown(sf::Keyboard::F);
    keyDown(sf::Keyboard::F);
    keyDown(sf::Keyboard::F);
    keyUp(sf::Keyboard::F);
    EXPECT_TRUE(m_form->speedButton().isLatched()) << "three presses of one hold toggle once";
    key(sf::Keyboard::F);
    EXPECT_FALSE(m_form->speedButton().isLatched());

    // A press and its release between two frames count once.
    key(sf::Keyboard::Num1);
    frame();
    EXPECT_EQ(m_form->selectedShopItem(), &shopEntry(0));
    // Ends the placement first, so that the snapshot below starts with no shop entry chosen.
    key(sf::Keyboard::Escape);

    const State before = state();
    // N is free to start a wave at this point, so if either modifier were ignored the wave number
    // in the snapshot would change.
    key(sf::Keyboard::N, true, false);
    key(sf::Keyboard::N, false, true);
    // AltGr, held while a letter is typed, reaches the window as Right Alt.
    keyDown(sf::Keyboard::RAlt);
    key(sf::Keyboard::S);
    key(sf::Keyboard::N);
    keyUp(sf::Keyboard::RAlt);
    // Here Ctrl is held down as a key of its own instead of being passed as a flag. F would
    // otherwise toggle the speed latch, which the snapshot records.
    keyDown(sf::Keyboard::LControl);
    key(sf::Keyboard::F);
    keyUp(sf::Keyboard::LControl);
    EXPECT_TRUE(state() == before) << "keys typed with Ctrl, Alt or AltGr are other keys";

    // Losing the focus pauses the game by itself, which makes Space a telling key: if it acted,
    // the game would resume.
    focus(false);
    ASSERT_TRUE(m_form->pause().isPaused());
    key(sf::Keyboard::Space);
    EXPECT_TRUE(m_form->pause().isPaused()) << "no key acts without the focus";
    // Regaining the focus must not resume the game. If it did, the next Space would pause it again
    // and the check after it would fail.
    focus(true);
    key(sf::Keyboard::Space);
    EXPECT_FALSE(m_form->pause().isPaused());
    key(sf::Keyboard::N);
    // The number 1 also shows that none of the earlier presses of N had started a wave.
    EXPECT_EQ(game().waveNumber(), 1);
}

TEST_F(KeysScreen, EveryKeyOfTheTableIsListedOnThePauseScreen)
{
    std::wstring listed;
    for (const std::wstring& line : keyHelpLines()) {
        listed += line + L"\n";
    }
    for (const GameKey& entry : gameKeys()) {
        SCOPED_TRACE(vek::cmn::toUtf8(entry.name));
        EXPECT_NE(listed.find(entry.name), std::wstring::npos);
        // Compares addresses, so entry has to be a reference into the table and not a copy. If two
        // entries shared a key, the lookup could return only one of them and the other would fail
        // here.
        EXPECT_EQ(findGameKey(entry.key), &entry) << "one entry a key";
    }
    EXPECT_EQ(findGameKey(sf::Keyboard::LShift), nullptr) << "Shift keeps its own meaning";
}
