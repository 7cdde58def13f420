/*
 * Checks the info view's content as runs of colour, size and text, so a wrong style fails as well
 * as a wrong word. The view shows the help text, a tower kind or the selected tower's figures, and
 * clicks in the sidebar or on the map switch between them. Each test reads the runs anew after
 * such a switch or after a frame and compares them with literal Polish texts.
 */
#include "infotext.hpp"
#include "screenfixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zelmo::test::kBesideRoute;
using zelmo::test::merged;
using zelmo::test::ScreenTest;
using zelmo::test::TextRun;
using zelmo::test::textRuns;

namespace {

// Gold marks headings. In the tower texts green marks a row's name and white its value.
const sf::Color kGold(221, 170, 0, 255);
const sf::Color kGreen(0, 204, 0, 255);
const sf::Color kWhite(255, 255, 255, 255);

}  // namespace

class InfoTexts : public ScreenTest
{
protected:
    // Builds a new list at each call, so a stored result stays as it was when the view changes
    // later.
    std::vector<TextRun> shown() const { return textRuns(m_form->infoView()); }
};

// Walks through the help text in order: a fixed head, any number of makers from two up, then a
// fixed closing part.
TEST_F(InfoTexts, HelpTextHasTheTitleTheGoalTheTeamsAndHowTheGameWasMade)
{
    const std::vector<TextRun> runs = shown();
    // Four runs of the head, two for one maker and two at the close make eight; the slice of the
    // first four needs at least its own length.
    ASSERT_GE(runs.size(), 8u);
    const std::vector<TextRun> head = {
        {kGold, 24, L"Zelmo\n"},
        {kGold, 18, L"Cel gry\n"},
        {kWhite, 14,
         L"Przetrwaj jak najwięcej fal przeciwników. Buduj nowe wieże i modernizuj je, aby zwiększyć swoją "
         L"szansę na wygraną!\n"},
        {kGold, 18, L"Autorzy\n"},
    };
    EXPECT_EQ(std::vector<TextRun>(runs.begin(), runs.begin() + 4), head);

    // Each maker: a name in white, then a nickname in parentheses with the line break in green.
    std::size_t i = 4;
    int credits = 0;
    // Takes two runs per maker and stops at the first one that is not white, which is the gold
    // closing heading. The bound keeps runs[i + 1] within the list.
    for (; i + 1 < runs.size() && runs[i].color == kWhite; i += 2, ++credits) {
        SCOPED_TRACE(credits);
        EXPECT_EQ(runs[i].size, 14u);
        EXPECT_EQ(runs[i].text.find(L'\n'), std::wstring::npos);
        EXPECT_EQ(runs[i + 1].color, kGreen);
        EXPECT_EQ(runs[i + 1].size, 14u);
        EXPECT_EQ(runs[i + 1].text.rfind(L" (", 0), 0u);
        EXPECT_EQ(runs[i + 1].text.substr(runs[i + 1].text.size() - 2), L")\n");
    }
    EXPECT_GE(credits, 2);
    // Nothing may follow the closing heading and its text. With two makers i goes from 4 to 8, so
    // ten runs are expected. The stop also protects the two indexes read below.
    ASSERT_EQ(runs.size(), i + 2);
    EXPECT_EQ(runs[i], (TextRun{kGold, 18, L"Pozostałe informacje\n"}));
    EXPECT_EQ(runs[i + 1].color, kWhite);
    EXPECT_EQ(runs[i + 1].size, 14u);
    EXPECT_NE(runs[i + 1].text.find(L"C++17"), std::wstring::npos);
    EXPECT_EQ(runs[i + 1].text.back(), L'\n');
}

TEST_F(InfoTexts, ShopEntryShowsItsTowerKind)
{
    clickControl(*shopEntry(1).button());
    const zelmo::cmn::TowerKind& kind = shopEntry(1).kind();
    // Compares the whole list, so a missing, extra or reordered row fails. Only the description is
    // taken from the kind; the figures are written out and must follow any change to this tower.
    EXPECT_EQ(shown(), merged({
                           {kGold, 18, L"Dane ogólne\n"},
                           {kGreen, 11, L"Nazwa: "},
                           {kWhite, 11, L"Łańcuchowa wieża laserowa\n"},
                           {kGreen, 11, L"Opis: "},
                           {kWhite, 11, kind.description + L"\n"},
                           {kGold, 18, L"Parametry\n"},
                           {kGreen, 11, L"Cena: "},
                           {kWhite, 11, L"90$\n"},
                           {kGreen, 11, L"Obrażenia: "},
                           {kWhite, 11, L"12\n"},
                           {kGreen, 11, L"Czas przeładowania: "},
                           {kWhite, 11, L"320ms\n"},
                           {kGreen, 11, L"Zasięg: "},
                           {kWhite, 11, L"140m\n"},
                       }));
}

// Reads the figures before any kill and again during a wave, with the same tower selected
// throughout.
TEST_F(InfoTexts, SelectedTowerShowsItsFiguresAndTheNextLevelsAndKeepsThemCurrent)
{
    clickControl(*shopEntry(0).button());
    // The first click on the tile builds the tower, the second one selects it.
    clickTile(kBesideRoute.x, kBesideRoute.y);
    clickTile(kBesideRoute.x, kBesideRoute.y);
    ASSERT_TRUE(m_form->selectedTower());
    // Only the kill count varies; the other rows must stay the same, as kills alone do not change
    // the level.
    const auto expected = [](const std::wstring& kills) {
        return merged({
            {kGold, 18, L"Aktualne parametry\n"},
            {kGreen, 11, L"Zabitych wrogów: "},
            {kWhite, 11, kills + L"\n"},
            {kGreen, 11, L"Czas przeładowania: "},
            {kWhite, 11, L"100ms\n"},
            {kGreen, 11, L"Zasięg: "},
            {kWhite, 11, L"150m\n"},
            {kGreen, 11, L"Obrażenia podstawowe: "},
            {kWhite, 11, L"4\n"},
            {kGreen, 11, L"Premia do obrażeń: "},
            {kWhite, 11, L"0\n"},
            {kGold, 18, L"Następny poziom\n"},
            {kGreen, 11, L"Czas przeładowania: "},
            {kWhite, 11, L"100ms\n"},
            {kGreen, 11, L"Zasięg: "},
            {kWhite, 11, L"160m\n"},
            {kGreen, 11, L"Obrażenia podstawowe: "},
            {kWhite, 11, L"7\n"},
        });
    };
    EXPECT_EQ(shown(), expected(L"0"));

    // The kills counted while the panel is open show in the next frame.
    clickControl(m_form->waveButton());
    ASSERT_TRUE(tickUntil([&] { return m_form->selectedTower()->kills() >= 1; }));
    frame();
    // The count is read from the tower again because the last tick may have brought more than one
    // kill.
    EXPECT_EQ(shown(), expected(vek::cmn::toWString(m_form->selectedTower()->kills())));
}

TEST_F(InfoTexts, InfoViewFitsItsTextWhereThePanelPutsIt)
{
    frame();
    const CustomTextView& view = m_form->infoView();
    const float helpHeight = view.getSize().y;
    EXPECT_EQ(view.getPosition(), sf::Vector2f(1060, 345));
    EXPECT_EQ(view.getSize().x, 216.f);
    // The view adds 6 to its content's height, so a help view 400 high holds 394 of text.
    EXPECT_FLOAT_EQ(helpHeight, view.viewport().content->getRect().height + 6);
    // With a height of 400 the view ends at 345 + 400 = 745, which leaves 23 of the window's
    // height.
    EXPECT_LT(view.getPosition().y + helpHeight, 768.f) << "the whole help text shows in the window";

    // The tower kind's text is shorter: the view shrinks in the frame of the click, in place.
    clickControl(*shopEntry(0).button());
    EXPECT_LT(view.getSize().y, helpHeight);
    EXPECT_FLOAT_EQ(view.getSize().y, view.viewport().content->getRect().height + 6);
    EXPECT_EQ(view.getPosition(), sf::Vector2f(1060, 345));
    EXPECT_EQ(view.getSize().x, 216.f);
}

// The selected tower's text is kept while its figures stay, and built again whenever another
// text took its place in between, even for the same tower with the same figures.
TEST_F(InfoTexts, SelectedTowerTextComesBackAfterAnotherTextWithTheSameFigures)
{
    clickControl(*shopEntry(0).button());
    clickTile(kBesideRoute.x, kBesideRoute.y);
    clickTile(kBesideRoute.x, kBesideRoute.y);
    ASSERT_TRUE(m_form->selectedTower());
    const std::vector<TextRun> text = shown();
    // Draws without ticking, so no figure can change and the text has to stay as it is.
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    EXPECT_EQ(shown(), text);

    // A click on an empty tile shows the shop and its help text; the same tower selected again
    // shows its figures again.
    clickTile(kBesideRoute.x + 1, kBesideRoute.y + 3);
    ASSERT_FALSE(m_form->selectedTower());
    // Makes sure that another text really took the place; without it the last check would pass on
    // a text that never left.
    EXPECT_NE(shown(), text);
    clickTile(kBesideRoute.x, kBesideRoute.y);
    ASSERT_TRUE(m_form->selectedTower());
    EXPECT_EQ(shown(), text);
}
