/*
 * Drives the sidebar with simulated clicks and checks what it shows against the game behind it. A
 * click goes through the form, which changes the game or the selection, and the tests then read
 * both sides. The panel has two states here: the shop with eight items, or the tower panel with
 * seven while a tower is selected. The switch between them is expected in the frame of the click,
 * while most checks of a button's enabled state come after a tick. The cash figures build on a new
 * game's 100, so a changed price or refund moves several of them.
 */
#include "infotext.hpp"
#include "screenfixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zelmo::test::kBesideRoute;
using zelmo::test::plainText;
using zelmo::test::ScreenTest;

namespace {

// One expected panel row; the name only labels a failure, since just the rectangle is compared.
struct Placement
{
    const char* item;
    sf::FloatRect rect;
};

// Compares by position in the list, so the expected rows must stand in the panel's own order from
// top to bottom.
void expectLayout(const SidePanel& panel, const std::vector<Placement>& expected)
{
    // Must stop on a wrong count, as the loop indexes the panel by the expected rows. It ends only
    // this helper; the calling test goes on.
    ASSERT_EQ(panel.items().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].item);
        // The rectangles must match exactly. Rows follow each other with a gap of 5: a row at 74
        // with height 30 puts the next one at 74 + 30 + 5 = 109.
        EXPECT_EQ(panel.items()[i]->getRect(), expected[i].rect);
    }
}

// A tile more than a basic laser's range away from the route: that tower never fires.
const sf::Vector2i kAwayFromRoute(0, 12);

}  // namespace

// Adds nothing to the base fixture, whose own SetUp therefore runs before each of these tests.
class ShopScreen : public ScreenTest
{};

// Pins the untouched shop: geometry first, then the identity of the items, the captions and the
// order of the form's children. A new row or a new control shifts the indexes used here.
TEST_F(ShopScreen, ShopColumnSitsInTheSidebarWithTheStatusRowBelowTheMap)
{
    // The frame ends at 1056 + 224 = 1280. The rows inside keep 4 free on either side: they start
    // at 1060 and end at 1276.
    EXPECT_EQ(m_form->sidePanel().frame()->getRect(), sf::FloatRect(1056, 0, 224, 768));
    expectLayout(m_form->sidePanel(), {{"wave button", {1060, 4, 216, 30}},
                                       {"speed button", {1060, 39, 216, 30}},
                                       {"Sklep", {1060, 74, 216, 30}},
                                       {"shop 1", {1060, 109, 216, 54}},
                                       {"shop 2", {1060, 168, 216, 54}},
                                       {"shop 3", {1060, 227, 216, 54}},
                                       {"shop 4", {1060, 286, 216, 54}},
                                       {"info view", {1060, 345, 216, 400}}});
    const auto& items = m_form->sidePanel().items();
    EXPECT_EQ(items[0].get(), &m_form->waveButton());
    EXPECT_EQ(items[1].get(), &m_form->speedButton());
    EXPECT_EQ(items[7].get(), &m_form->infoView());
    // The cast to a reference throws when the item is no label, so a wrong type fails the test
    // too.
    EXPECT_EQ(dynamic_cast<vek::gui::CLabel&>(*items[2]).getCaption(), L"Sklep");

    const std::wstring captions[] = {L"Prosta wieża laserowa\nKoszt: 50$",
                                     L"Łańcuchowa wieża laserowa\nKoszt: 90$",
                                     L"Wieża spowalniająca\nKoszt: 125$", L"Wieża wybuchowa\nKoszt: 175$"};
    for (std::size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(shopEntry(row).button()->getCaption(), captions[row]);
        EXPECT_FALSE(shopEntry(row).button()->isLatched());
    }
    EXPECT_EQ(m_form->speedButton().getCaption(), L"Zwiększ szybkość gry");

    // Children: the panel's frame and items, then the status row.
    const auto& children = m_form->controls();
    // Twelve is one frame, the eight shop items and three status labels, which puts the status row
    // at indexes 9 to 11.
    ASSERT_EQ(children.size(), 12u);
    EXPECT_EQ(children[0], m_form->sidePanel().frame().get());
    EXPECT_EQ(children[9], &m_form->livesLabel());
    EXPECT_EQ(children[11], &m_form->levelLabel());

    frame();
    const struct
    {
        const vek::gui::CLabel& label;
        sf::Vector2f position;
        std::wstring caption;
    } status[] = {{m_form->livesLabel(), {10, 728}, L"Pozostałe życia: 10"},
                  {m_form->cashLabel(), {450, 728}, L"Gotówka: 100$"},
                  {m_form->levelLabel(), {900, 728}, L"Poziom: 0"}};
    for (const auto& s : status) {
        SCOPED_TRACE(s.label.getCaption().size());
        EXPECT_EQ(s.label.getPosition(), s.position);
        EXPECT_EQ(s.label.getCaption(), s.caption);
        // The const is cast away only to reach characterSize(); nothing is changed through it.
        EXPECT_EQ(const_cast<vek::gui::CLabel&>(s.label).characterSize().get(), 24u);
    }
}

// Selects a bought tower and checks that the panel swaps its rows below the speed button, while
// the wave and speed buttons keep their places.
TEST_F(ShopScreen, TowerPanelReplacesTheShopWhileATowerIsSelected)
{
    buyTower(0, kBesideRoute);
    // 100 at the start less 50 for the tower. The 50 left is below the upgrade's 62, which the
    // last checks of this test rely on.
    EXPECT_EQ(game().cash(), 50u);
    clickTile(kBesideRoute.x, kBesideRoute.y);
    ASSERT_TRUE(m_form->selectedTower());

    // The info view's expected height is read from the view itself, so that row pins only its
    // position and width: 203 + 54 + 5 = 262.
    expectLayout(m_form->sidePanel(), {{"wave button", {1060, 4, 216, 30}},
                                       {"speed button", {1060, 39, 216, 30}},
                                       {"Wybrana wieża", {1060, 74, 216, 30}},
                                       {"upgrade button", {1060, 109, 216, 54}},
                                       {"spacer", {1060, 168, 216, 30}},
                                       {"sell button", {1060, 203, 216, 54}},
                                       {"info view", {1060, 262, 216, m_form->infoView().getSize().y}}});
    const auto& items = m_form->sidePanel().items();
    EXPECT_EQ(dynamic_cast<vek::gui::CLabel&>(*items[2]).getCaption(), L"Wybrana wieża");
    EXPECT_EQ(dynamic_cast<vek::gui::CLabel&>(*items[4]).getCaption(), L"");
    EXPECT_EQ(items[3].get(), &m_form->upgradeButton());
    EXPECT_EQ(items[5].get(), &m_form->sellButton());
    EXPECT_EQ(m_form->upgradeButton().getCaption(), L"Modernizuj wieżę\nKoszt: 62$");
    EXPECT_EQ(m_form->sellButton().getCaption(), L"Sprzedaj wieżę\nZwrot: 25$");
    EXPECT_FALSE(m_form->upgradeButton().isEnabled()) << "disabled until a tick finds the cash";
    tick();
    EXPECT_FALSE(m_form->upgradeButton().isEnabled()) << "62 is more than 50";
}

// Runs the form's game beside a bare one and compares them enemy by enemy. Both must take the same
// number of steps after the wave starts; a single extra step on one side would move its enemies
// ahead.
TEST_F(ShopScreen, SpeedButtonTriplesTheGameStepsOfATick)
{
    // A second game on the same map, stepped directly, is the yardstick.
    zelmo::cmn::Game reference;
    ASSERT_TRUE(reference.newGame(game().map()));

    clickControl(m_form->waveButton());
    // Stands for the click on the wave button, so both waves begin before either game has made a
    // step.
    reference.nextWave();
    const vek::gui::CButton& speed = m_form->speedButton();
    struct Phase
    {
        bool latched;
        const wchar_t* caption;
        int stepsPerTick;
    };
    // The order matters because each click toggles the button: the first latches it for three
    // steps a tick, the second releases it for one.
    for (const Phase phase :
         {Phase{true, L"Zmniejsz szybkość gry", 3}, Phase{false, L"Zwiększ szybkość gry", 1}}) {
        clickControl(speed);
        EXPECT_EQ(speed.isLatched(), phase.latched);
        EXPECT_EQ(speed.getCaption(), phase.caption);
        // Taken after the click, so the difference covers only the forty ticks: 120 steps in the
        // first phase and 40 in the second.
        const std::uint64_t before = m_form->counters().steps();
        tick(40);
        EXPECT_EQ(m_form->counters().steps() - before, 40u * phase.stepsPerTick);
        for (int i = 0; i < 40 * phase.stepsPerTick; ++i) {
            reference.update(zelmo::cmn::Game::kStep);
        }
        // The counts must agree before the loop indexes both lists.
        ASSERT_EQ(game().enemies().size(), reference.enemies().size());
        for (std::size_t i = 0; i < reference.enemies().size(); ++i) {
            // Exact equality is meant: the same steps of the same size on the same map have to
            // give the same positions, with no rounding between them.
            EXPECT_EQ(game().enemies()[i]->x(), reference.enemies()[i]->x()) << "enemy " << i;
            EXPECT_EQ(game().enemies()[i]->y(), reference.enemies()[i]->y()) << "enemy " << i;
        }
    }
    // 3 x 40 + 40 = 160 steps. With half a second taking 30 steps, releases fall at 0, 30, 60, 90,
    // 120 and 150, which makes six.
    EXPECT_EQ(game().enemies().size(), 6u) << "over 160 steps: one at once, then one every half second";
}

// Checks the latch, the selected entry and the info text together, since one click has to change
// all three.
TEST_F(ShopScreen, ShopButtonsLatchOneKindAtATime)
{
    // Kept as the yardstick for the text that must return when the placement ends.
    const std::wstring help = plainText(m_form->infoView());
    ASSERT_EQ(help.rfind(L"Zelmo\nCel gry\n", 0), 0u);

    clickControl(*shopEntry(0).button());
    EXPECT_TRUE(shopEntry(0).button()->isLatched());
    EXPECT_EQ(m_form->selectedShopItem(), &shopEntry(0));
    EXPECT_NE(plainText(m_form->infoView()).find(L"Nazwa: Prosta wieża laserowa\n"), std::wstring::npos);

    // A second click on the same entry ends the placement and brings the help back.
    clickControl(*shopEntry(0).button());
    EXPECT_FALSE(shopEntry(0).button()->isLatched());
    EXPECT_EQ(m_form->selectedShopItem(), nullptr);
    EXPECT_EQ(plainText(m_form->infoView()), help);

    // Another entry takes the latch over in one click.
    clickControl(*shopEntry(0).button());
    clickControl(*shopEntry(2).button());
    // Goes over all four rows, so a latch left behind on the first entry fails as well as one
    // missing on the third.
    for (std::size_t row = 0; row < 4; ++row) {
        EXPECT_EQ(shopEntry(row).button()->isLatched(), row == 2) << "row " << row;
    }
    EXPECT_EQ(m_form->selectedShopItem(), &shopEntry(2));
    EXPECT_NE(plainText(m_form->infoView()).find(L"Nazwa: Wieża spowalniająca\n"), std::wstring::npos);
}

// Follows the wave button through a whole game: first wave, running wave, game over, new game. The
// tower is there to be selected; it stands out of range so that it cannot hold the enemies back.
TEST_F(ShopScreen, WaveButtonStartsAWaveAndOffersANewGameOnceTheLivesAreGone)
{
    buyTower(0, kAwayFromRoute);
    clickTile(kAwayFromRoute.x, kAwayFromRoute.y);
    ASSERT_TRUE(m_form->selectedTower());

    const vek::gui::CButton& wave = m_form->waveButton();
    tick();
    EXPECT_EQ(wave.getCaption(), L"Uruchom pierwszą falę");
    EXPECT_TRUE(wave.isEnabled());

    clickControl(wave);
    EXPECT_EQ(game().waveNumber(), 1);
    tick();
    EXPECT_EQ(wave.getCaption(), L"Uruchom następną falę");
    EXPECT_FALSE(wave.isEnabled());
    // The wave number tells whether the click got through: a second wave would make it 2.
    clickControl(wave);
    EXPECT_EQ(game().waveNumber(), 1) << "a disabled button starts nothing";

    clickControl(m_form->speedButton());
    // No other wave is started, so the first one alone must use up the ten lives. The speed button
    // only shortens the wait.
    ASSERT_TRUE(tickUntil([&] { return game().isGameOver(); }));
    EXPECT_EQ(wave.getCaption(), L"Rozpocznij nową grę");
    EXPECT_TRUE(wave.isEnabled());
    EXPECT_TRUE(m_form->selectedTower()) << "game over keeps the selection";

    clickControl(wave);
    EXPECT_FALSE(m_form->selectedTower());
    EXPECT_EQ(m_form->sidePanel().items().size(), 8u) << "the shop is back in the same frame";
    EXPECT_EQ(map().towerAtTile(kAwayFromRoute.x, kAwayFromRoute.y), nullptr);
    tick();
    EXPECT_EQ(wave.getCaption(), L"Uruchom pierwszą falę");
    EXPECT_TRUE(wave.isEnabled());
    // The tower had taken 50, so 100 shows that the cash was set back and not carried over.
    EXPECT_EQ(game().cash(), 100u);
    EXPECT_EQ(game().lives(), 10);
    EXPECT_TRUE(m_form->speedButton().isLatched()) << "the speed stays through a new game";
}

// Lets a tower earn its own upgrade in one wave, comparing the button with the cash after every
// tick, then buys the upgrade and checks the figures of the new level.
TEST_F(ShopScreen, UpgradeButtonFollowsTheCashWithinOneTick)
{
    buyTower(0, kBesideRoute);
    clickTile(kBesideRoute.x, kBesideRoute.y);
    ASSERT_TRUE(m_form->selectedTower());
    // Read once at level 1 and valid until the upgrade; afterwards the next cost has to be asked
    // for again.
    const std::uint64_t cost = static_cast<std::uint64_t>(m_form->selectedTower()->upgradeCost());
    ASSERT_GT(cost, game().cash());

    // Kills and the wave's bonus bring the cash up to the cost; after every tick the button
    // tells whether the cash suffices.
    clickControl(m_form->waveButton());
    clickControl(m_form->speedButton());
    bool enabledSeen = false;
    // Ends when the next wave may start; the limit keeps a wave that never ends from hanging the
    // test.
    for (int i = 0; i < 5000 && !game().canStartWave(); ++i) {
        tick();
        // Cash equal to the cost is enough: at 62 the button must be on, at 61 off.
        ASSERT_EQ(m_form->upgradeButton().isEnabled(), cost <= game().cash()) << "tick " << i;
        enabledSeen = enabledSeen || m_form->upgradeButton().isEnabled();
    }
    ASSERT_TRUE(enabledSeen) << "cash " << game().cash();

    const std::uint64_t cash = game().cash();
    frame();
    clickControl(m_form->upgradeButton());
    EXPECT_EQ(game().cash(), cash - cost);
    EXPECT_EQ(m_form->selectedTower()->level(), 2);
    EXPECT_EQ(m_form->upgradeButton().getCaption(),
              L"Modernizuj wieżę\nKoszt: " + vek::cmn::toWString(m_form->selectedTower()->upgradeCost()) +
                  L"$")
        << "rebuilt with the next cost in the frame of the click";
    EXPECT_FALSE(m_form->upgradeButton().isEnabled());

    // The basic laser: 150 range and 4 damage at level 1, 160 and 7 at level 2. The next-level
    // rows now show level 3: 160 x 1.07 = 171, and 7 x 1.75 = 12 beats 7 + 1.
    const zelmo::cmn::Tower& tower = *m_form->selectedTower();
    // The same growth gave these figures from level 1: 150 x 1.07 = 160.5 is cut to 160, and 4 x
    // 1.75 = 7.
    ASSERT_EQ(tower.range(), 160);
    ASSERT_EQ(tower.damage(), 7);
    const std::wstring text = plainText(m_form->infoView());
    const std::wstring next =
        L"Następny poziom\nCzas przeładowania: 100ms\nZasięg: 171m\nObrażenia podstawowe: 12\n";
    // Without this, the subtraction in the next check would wrap round for a text that is too
    // short.
    ASSERT_GE(text.size(), next.size());
    // Compares the end of the text because the row names occur twice, once for the current level
    // and once for the next.
    EXPECT_EQ(text.substr(text.size() - next.size()), next) << sf::String(text).toAnsiString();
    EXPECT_NE(text.find(L"Zasięg: 160m\n"), std::wstring::npos) << "the current rows show level 2";
}

// Clicking a tower of another kind while the panel shows one rebuilds the panel for it in the
// same frame: its sell value and its figures.
TEST_F(ShopScreen, SelectingATowerOfAnotherKindRebuildsThePanel)
{
    const sf::Vector2i slowTile(4, 1);
    // Placed straight on the map, which costs nothing, so a tower dearer than the starting cash
    // can be used.
    ASSERT_TRUE(map().placeTower(kBesideRoute.x, kBesideRoute.y, game().createTower(0)));
    ASSERT_TRUE(map().placeTower(slowTile.x, slowTile.y, game().createTower(2)));
    const struct
    {
        sf::Vector2i tile;
        const wchar_t* sell;
        const wchar_t* range;
    } steps[] = {
        {kBesideRoute, L"Sprzedaj wieżę\nZwrot: 25$", L"Zasięg: 150m\n"},
        {slowTile, L"Sprzedaj wieżę\nZwrot: 62$", L"Zasięg: 100m\n"},
        {kBesideRoute, L"Sprzedaj wieżę\nZwrot: 25$", L"Zasięg: 150m\n"},
    };
    // The basic tower comes twice, so the panel is also checked on its way back from the slowing
    // one. The refunds are half the price, cut to whole numbers: 50 gives 25 and 125 gives 62.
    for (const auto& step : steps) {
        SCOPED_TRACE(sf::String(step.sell).toAnsiString());
        clickTile(step.tile.x, step.tile.y);
        ASSERT_EQ(m_form->selectedTower(), map().towerAtTile(step.tile.x, step.tile.y));
        EXPECT_EQ(m_form->sellButton().getCaption(), step.sell);
        EXPECT_NE(plainText(m_form->infoView()).find(step.range), std::wstring::npos);
        const auto& items = m_form->sidePanel().items();
        ASSERT_EQ(items.size(), 7u);
        EXPECT_EQ(items[5].get(), &m_form->sellButton());
    }
}

TEST_F(ShopScreen, SellingATowerBoughtFor125Returns62AndShowsTheShop)
{
    // A slowing tower (125) costs more than a new game's cash; it stands on the map as if the
    // player had saved up for it.
    ASSERT_TRUE(
        map().placeTower(kBesideRoute.x, kBesideRoute.y, game().createTower(zelmo::cmn::TowerKind::kSlow)));
    clickTile(kBesideRoute.x, kBesideRoute.y);
    ASSERT_TRUE(m_form->selectedTower());
    EXPECT_EQ(m_form->sellButton().getCaption(), L"Sprzedaj wieżę\nZwrot: 62$");

    clickControl(m_form->sellButton());
    // 100 + 62: placing the tower by hand took no cash, so the refund comes on top of the full
    // start.
    EXPECT_EQ(game().cash(), 162u);
    EXPECT_FALSE(m_form->selectedTower());
    EXPECT_EQ(m_form->sidePanel().items().size(), 8u) << "the shop is back in the same frame";
    // The cash is read on both sides of this tick; a refund paid again would show as 224.
    tick();
    EXPECT_EQ(map().towerAtTile(kBesideRoute.x, kBesideRoute.y), nullptr);
    EXPECT_EQ(game().cash(), 162u) << "a sold tower pays once";
}

// Moves the selection from one tower to another, then to nothing, by a left click on an empty tile
// and by a right click. The two towers use up the whole starting cash, 50 each.
TEST_F(ShopScreen, ClickingAnEmptyTileSwitchesBackToTheShopInTheSameFrame)
{
    buyTower(0, kBesideRoute);
    buyTower(0, kAwayFromRoute);
    clickTile(kBesideRoute.x, kBesideRoute.y);
    const std::shared_ptr<zelmo::cmn::Tower> first = m_form->selectedTower();
    ASSERT_TRUE(first);

    // Another tower: the panel is rebuilt for it in the frame of the click.
    clickTile(kAwayFromRoute.x, kAwayFromRoute.y);
    ASSERT_TRUE(m_form->selectedTower());
    EXPECT_NE(m_form->selectedTower(), first);
    EXPECT_EQ(m_form->sidePanel().items().size(), 7u);

    // This tile must stay free of towers, or the click would select one instead of clearing the
    // selection.
    clickTile(10, 6);
    EXPECT_FALSE(m_form->selectedTower());
    ASSERT_EQ(m_form->sidePanel().items().size(), 8u);
    EXPECT_EQ(dynamic_cast<vek::gui::CLabel&>(*m_form->sidePanel().items()[2]).getCaption(), L"Sklep");

    // The right button clears a selection too.
    clickTile(kBesideRoute.x, kBesideRoute.y);
    ASSERT_TRUE(m_form->selectedTower());
    // The pointer is on the tower itself, so this shows that the right button clears the selection
    // even there.
    clickTile(kBesideRoute.x, kBesideRoute.y, sf::Mouse::Right);
    EXPECT_FALSE(m_form->selectedTower());
}

// A map whose route has no start tile: a wave releases nobody and ends once its thirty
// releases have fallen due, with the lives untouched.
class NoStartScreen : public ScreenTest
{
protected:
    void SetUp() override { startScreen(true, zelmo::test::kNoStartMap); }
};

TEST_F(NoStartScreen, WaveButtonOffersTheNextWaveOnceAWaveIsOver)
{
    const vek::gui::CButton& wave = m_form->waveButton();
    clickControl(wave);
    EXPECT_EQ(game().waveNumber(), 1);
    tick();
    // Checked before the wait below, which would otherwise end at once on a button still enabled
    // from before the wave.
    EXPECT_FALSE(wave.isEnabled());
    EXPECT_EQ(wave.getCaption(), L"Uruchom następną falę");

    // Thirty releases half a second apart: the wave ends within 15 s of game time.
    ASSERT_TRUE(tickUntil([&] { return wave.isEnabled(); }, 60 * 16));
    // The caption was the same during the wave; only the enabled state tells that it is over.
    EXPECT_EQ(wave.getCaption(), L"Uruchom następną falę");
    // Nobody was released, so no kill can have paid: the 10 above the starting 100 is all bonus.
    EXPECT_EQ(game().cash(), 110u) << "the first wave's bonus";
    EXPECT_EQ(game().lives(), 10);

    clickControl(wave);
    EXPECT_EQ(game().waveNumber(), 2);
    tick();
    EXPECT_FALSE(wave.isEnabled());
}
