/*
 * One table binds keys to actions, and both the lookup of a pressed key and the help lines are
 * drawn from it, so a key added there works and is listed at once. The help texts sit in a second
 * table that names actions, not keys. An action missing from that one still works but is not
 * listed.
 */
#include "zelmo/game/gamekeys.hpp"

namespace {

// An action may have several rows, and their order here is the order of the names in the help:
// "Spacja, P, Pause". Num1 to Num4 are the digits above the letters; the numeric keypad has codes
// of its own in SFML.
const vek::gui::KeyTable<KeyAction> kGameKeys({
    {sf::Keyboard::Num1, KeyAction::ShopKind1, L"1"},
    {sf::Keyboard::Num2, KeyAction::ShopKind2, L"2"},
    {sf::Keyboard::Num3, KeyAction::ShopKind3, L"3"},
    {sf::Keyboard::Num4, KeyAction::ShopKind4, L"4"},
    {sf::Keyboard::Escape, KeyAction::Cancel, L"Esc"},
    {sf::Keyboard::U, KeyAction::Upgrade, L"U"},
    {sf::Keyboard::S, KeyAction::Sell, L"S"},
    {sf::Keyboard::N, KeyAction::Wave, L"N"},
    {sf::Keyboard::Return, KeyAction::Wave, L"Enter"},
    {sf::Keyboard::F, KeyAction::Speed, L"F"},
    {sf::Keyboard::Space, KeyAction::Pause, L"Spacja"},
    {sf::Keyboard::P, KeyAction::Pause, L"P"},
    {sf::Keyboard::Pause, KeyAction::Pause, L"Pause"},
    {sf::Keyboard::M, KeyAction::Mute, L"M"},
});

struct ActionHelp
{
    // The keys of the actions from first to last are listed together on one line.
    KeyAction first;
    KeyAction last;
    const wchar_t* text;
};

const ActionHelp kActionHelp[] = {
    {KeyAction::Pause, KeyAction::Pause, L"pauza i wznowienie gry"},
    {KeyAction::ShopKind1, KeyAction::ShopKind4, L"wybór wieży ze sklepu"},
    {KeyAction::Cancel, KeyAction::Cancel, L"anulowanie budowy lub wyboru wieży"},
    {KeyAction::Upgrade, KeyAction::Upgrade, L"modernizacja wybranej wieży"},
    {KeyAction::Sell, KeyAction::Sell, L"sprzedaż wybranej wieży"},
    {KeyAction::Wave, KeyAction::Wave, L"następna fala lub nowa gra"},
    {KeyAction::Speed, KeyAction::Speed, L"szybkość gry"},
    {KeyAction::Mute, KeyAction::Mute, L"wyciszenie i włączenie dźwięku"},
};

// Shift keeps its meaning from the mouse's play: it is held, not pressed for an action.
const wchar_t* const kShiftHelp = L"Shift przy budowie – kolejne wieże tego rodzaju";

}  // namespace

const std::vector<GameKey>& gameKeys()
{
    return kGameKeys.bindings();
}

const GameKey* findGameKey(sf::Keyboard::Key key)
{
    return kGameKeys.find(key);
}

std::vector<std::wstring> keyHelpLines()
{
    std::vector<std::wstring> lines;
    for (const ActionHelp& help : kActionHelp) {
        std::wstring keys;
        for (const GameKey& entry : kGameKeys.bindings()) {
            // Compares by the order of the KeyAction enumerators, so ShopKind1 to ShopKind4 must
            // stay next to each other there. Their line starts "1, 2, 3, 4 – ".
            if (entry.action >= help.first && entry.action <= help.last) {
                keys += (keys.empty() ? L"" : L", ") + std::wstring(entry.name);
            }
        }
        lines.push_back(keys + L" – " + help.text);
    }
    lines.push_back(kShiftHelp);
    return lines;
}
