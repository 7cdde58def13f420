// The texts of the game screen's info box: help, tower kind on sale and selected tower.

#include "zelmo/game/gameform.hpp"

#include "vek/common/textutils.hpp"

namespace {

// Gold marks the headings and green the labels in front of white values. The help text uses them
// differently: a maker's name is white and the role behind it green.
const sf::Color kGold(221, 170, 0, 255);
const sf::Color kGreen(0, 204, 0, 255);
const sf::Color kWhite(255, 255, 255, 255);

constexpr unsigned kTitleSize = 24;
constexpr unsigned kInfoHeadingSize = 18;
constexpr unsigned kHelpSize = 14;
constexpr unsigned kFigureSize = 11;

// The makers, by team: the team and, in parentheses, what it did.
struct Credit
{
    const wchar_t* name;
    const wchar_t* role;
};

const Credit kCredits[] = {
    {L"Programiści", L"kod"},
    {L"Graficy", L"grafika"},
    {L"Projektanci", L"zasady"},
};

// Takes 64 bits so that each figure of the box goes through one conversion, whatever narrower
// integer type it has.
std::wstring number(std::int64_t value)
{
    return vek::cmn::toWString(value);
}

}  // namespace

// Each text starts here. Clearing the flag together with the view keeps the two in step: once the
// help or a tower kind has replaced a tower's figures, the next showSelectedTowerInfo() writes
// them again, even if no figure has changed.
void GameForm::beginInfoText()
{
    m_shown.infoFiguresShown = false;
    m_infoView->clear();
    m_infoView->setPadLeft(3);
    m_infoView->setPadTop(0);
    m_infoView->setPadRight(6);
    m_infoView->setPadBottom(0);
}

// Colour and size are set before the text goes in, so a single line can mix them, as a green label
// and its white value do. No line break is added: the caller ends the line with its own \n.
void GameForm::appendInfo(const sf::Color& color, unsigned size, const std::wstring& text)
{
    m_infoView->color().set(color);
    m_infoView->characterSize().set(size);
    m_infoView->appendText(text);
}

void GameForm::showHelpText()
{
    beginInfoText();
    appendInfo(kGold, kTitleSize, L"Zelmo\n");
    appendInfo(kGold, kInfoHeadingSize, L"Cel gry\n");
    appendInfo(kWhite, kHelpSize,
               L"Przetrwaj jak najwięcej fal przeciwników. Buduj nowe wieże i modernizuj je, aby zwiększyć "
               L"swoją szansę na wygraną!\n");
    appendInfo(kGold, kInfoHeadingSize, L"Autorzy\n");
    for (const Credit& credit : kCredits) {
        appendInfo(kWhite, kHelpSize, credit.name);
        // The name before it carried no line break, so both pieces share a line, such as "Graficy
        // (grafika)".
        appendInfo(kGreen, kHelpSize, std::wstring(L" (") + credit.role + L")\n");
    }
    appendInfo(kGold, kInfoHeadingSize, L"Pozostałe informacje\n");
    appendInfo(
        kWhite, kHelpSize,
        L"Gra napisana w C++17 na SFML i TinyXML, z własnym małym silnikiem. Obrazki narysował program.\n");
}

// Compares nothing with what the box already shows: every call clears the box and builds the text
// again.
void GameForm::showTowerKindInfo(const zelmo::cmn::TowerKind& kind)
{
    beginInfoText();
    appendInfo(kGold, kInfoHeadingSize, L"Dane ogólne\n");
    appendInfo(kGreen, kFigureSize, L"Nazwa: ");
    appendInfo(kWhite, kFigureSize, kind.name + L"\n");
    appendInfo(kGreen, kFigureSize, L"Opis: ");
    appendInfo(kWhite, kFigureSize, kind.description + L"\n");
    appendInfo(kGold, kInfoHeadingSize, L"Parametry\n");
    appendInfo(kGreen, kFigureSize, L"Cena: ");
    appendInfo(kWhite, kFigureSize, number(kind.price) + L"$\n");
    appendInfo(kGreen, kFigureSize, L"Obrażenia: ");
    appendInfo(kWhite, kFigureSize, number(kind.damage) + L"\n");
    appendInfo(kGreen, kFigureSize, L"Czas przeładowania: ");
    appendInfo(kWhite, kFigureSize, number(kind.reloadMs) + L"ms\n");
    appendInfo(kGreen, kFigureSize, L"Zasięg: ");
    appendInfo(kWhite, kFigureSize, number(kind.range) + L"m\n");
}

void GameForm::showSelectedTowerInfo()
{
    // Without a selection the box is left as it is, so another text shown there stays.
    if (!m_selectedTower) {
        return;
    }
    const zelmo::cmn::Tower& tower = *m_selectedTower;
    // The values go in by position, so their order must follow the fields of TowerFigures.
    const Shown::TowerFigures figures{tower.kills(),     tower.reloadMs(),    tower.range(),
                                      tower.damage(),    tower.damageBonus(), tower.nextRange(),
                                      tower.nextDamage()};
    // The text shows nothing but these figures: while they stay, it stays.
    if (m_shown.infoFiguresShown && figures == m_shown.infoFigures) {
        return;
    }
    beginInfoText();
    // Must come after beginInfoText(), which clears the flag. Set before it, the flag would be
    // lost and the text would be rebuilt at every call.
    m_shown.infoFigures = figures;
    m_shown.infoFiguresShown = true;
    // The lines below read the tower, not the copy in figures. A line added here for another value
    // needs that value in figures too, or the box keeps the old one until some other figure
    // changes. One more kill, say from 4 to 5, is enough to rebuild the whole text.
    appendInfo(kGold, kInfoHeadingSize, L"Aktualne parametry\n");
    appendInfo(kGreen, kFigureSize, L"Zabitych wrogów: ");
    appendInfo(kWhite, kFigureSize, number(tower.kills()) + L"\n");
    appendInfo(kGreen, kFigureSize, L"Czas przeładowania: ");
    appendInfo(kWhite, kFigureSize, number(tower.reloadMs()) + L"ms\n");
    appendInfo(kGreen, kFigureSize, L"Zasięg: ");
    appendInfo(kWhite, kFigureSize, number(tower.range()) + L"m\n");
    appendInfo(kGreen, kFigureSize, L"Obrażenia podstawowe: ");
    appendInfo(kWhite, kFigureSize, number(tower.damage()) + L"\n");
    appendInfo(kGreen, kFigureSize, L"Premia do obrażeń: ");
    appendInfo(kWhite, kFigureSize, number(tower.damageBonus()) + L"\n");
    appendInfo(kGold, kInfoHeadingSize, L"Następny poziom\n");
    appendInfo(kGreen, kFigureSize, L"Czas przeładowania: ");
    // An upgrade keeps the reload time.
    appendInfo(kWhite, kFigureSize, number(tower.reloadMs()) + L"ms\n");
    appendInfo(kGreen, kFigureSize, L"Zasięg: ");
    appendInfo(kWhite, kFigureSize, number(tower.nextRange()) + L"m\n");
    appendInfo(kGreen, kFigureSize, L"Obrażenia podstawowe: ");
    appendInfo(kWhite, kFigureSize, number(tower.nextDamage()) + L"\n");
}
