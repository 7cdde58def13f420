// The sidebar of the game screen (shop and selected-tower panel), its buttons and the status row.

#include "zelmo/game/gameform.hpp"
#include "zelmo/game/screenlayout.hpp"

#include "vek/common/textutils.hpp"

#include <algorithm>
#include <cmath>

namespace {

// Builds the sidebar as either the shop or the panel of the selected tower, keeps its buttons and
// the status row in step with the game, and handles the clicks. Handlers change the game, the
// selection or the pause under m_gameMutex and leave the rebuilding to refreshSidebar, which
// compares the selected tower with the one last shown. The building and refreshing methods take no
// lock themselves. Pause is applied twice: buttons are disabled, and the handlers that act on the
// game check it again.
const sf::FloatRect kSidebarRect(screenlayout::kSidebarLeft, 0, screenlayout::kSidebarWidth,
                                 static_cast<float>(screenlayout::kHeight));
constexpr float kHeadingHeight = 30;
constexpr float kWideButtonHeight = 30;
constexpr float kShopButtonHeight = 54;
constexpr unsigned kHeadingSize = 24;
const sf::Vector2f kInfoViewSize(200, 400);

constexpr unsigned kStatusSize = 24;

template <typename Handler>
void replaceClickHandler(vek::gui::CButton& button, Handler handler)
{
    // The wave, speed, upgrade and sell buttons outlive each rebuild. Without the clear, every
    // rebuild would add another handler, and after three of them one click would run the action
    // three times.
    button.clickEvent->clear();
    button.clickEvent->push_back(std::move(handler));
}

}  // namespace

std::shared_ptr<vek::gui::CLabel> GameForm::makeHeading(const std::wstring& caption) const
{
    auto label = std::make_shared<vek::gui::CLabel>();
    label->setHeight(kHeadingHeight);
    label->setCaption(caption);
    label->setAlignment(vek::gui::CLabel::Center);
    label->characterSize().set(kHeadingSize);
    return label;
}

// Builds the shop from nothing: new entries for every tower kind, with the kept wave and speed
// buttons above them and the info view below. Any placement in progress is dropped.
void GameForm::showShop()
{
    m_sidePanel.frame()->setRect(kSidebarRect);
    m_sidePanel.clear();
    // The entries go with the list; a placement cannot outlive its entry.
    m_selectedShopItem = nullptr;
    m_shopButtons.clear();

    replaceClickHandler(*m_waveButton, vek::gui::ClickHandler(this, &GameForm::onWaveButton, 0));
    m_waveButton->setHeight(kWideButtonHeight);
    m_waveButton->setLatched(false);
    m_sidePanel.add(m_waveButton);

    replaceClickHandler(*m_speedButton, vek::gui::ClickHandler(this, &GameForm::onSpeedButton, 0));
    m_speedButton->setHeight(kWideButtonHeight);
    m_sidePanel.add(m_speedButton);

    m_sidePanel.add(makeHeading(L"Sklep"));

    for (const zelmo::cmn::TowerKind& kind : m_game.towerKinds()) {
        m_shopButtons.emplace_back(std::make_shared<vek::gui::CButton>(), kind);
        // This address is kept by the click handler and, once chosen, by m_selectedShopItem, so
        // m_shopButtons must not move its elements as it grows.
        DynamicButton* entry = &m_shopButtons.back();
        vek::gui::CButton& button = *entry->button();
        button.setHeight(kShopButtonHeight);
        button.setClickSound(m_sounds.clickSound());
        button.setCaption(kind.name + L"\nKoszt: " + vek::cmn::toWStringFixed(0, kind.price) + L"$");
        button.setLatched(false);
        // The handler's int argument cannot hold an address; the entry is bound in the callable.
        replaceClickHandler(button,
                            vek::gui::ClickHandler([this, entry](int) { return onShopButton(entry); }, 0));
        m_sidePanel.add(entry->button());
    }

    m_infoView->setSize(kInfoViewSize);
    m_sidePanel.add(m_infoView);
    showHelpText();
    // The entries were just created and know nothing of the pause, so a rebuild during a pause has
    // to disable them here.
    if (m_pause.isPaused()) {
        applyPauseToSidebar();
    }
}

void GameForm::showTowerPanel()
{
    m_sidePanel.clear();
    // These two buttons keep the handlers and heights that showShop gave them; nothing here sets
    // them.
    m_sidePanel.add(m_waveButton);
    m_sidePanel.add(m_speedButton);
    if (!m_selectedTower) {
        return;
    }
    m_sidePanel.add(makeHeading(L"Wybrana wieża"));

    replaceClickHandler(*m_upgradeButton, vek::gui::ClickHandler(this, &GameForm::onUpgradeButton, 0));
    m_upgradeButton->setCaption(L"Modernizuj wieżę\nKoszt: " +
                                vek::cmn::toWString(m_selectedTower->upgradeCost()) + L"$");
    m_upgradeButton->setHeight(kShopButtonHeight);
    // The next tick enables it when the cash suffices.
    m_upgradeButton->setEnabled(false);
    m_sidePanel.add(m_upgradeButton);

    auto spacer = std::make_shared<vek::gui::CLabel>();
    spacer->setHeight(kHeadingHeight);
    m_sidePanel.add(spacer);

    replaceClickHandler(*m_sellButton, vek::gui::ClickHandler(this, &GameForm::onSellButton, 0));
    m_sellButton->setCaption(L"Sprzedaj wieżę\nZwrot: " + vek::cmn::toWString(m_selectedTower->sellValue()) +
                             L"$");
    m_sellButton->setHeight(kShopButtonHeight);
    m_sidePanel.add(m_sellButton);

    m_infoView->setSize(kInfoViewSize);
    m_sidePanel.add(m_infoView);
    showSelectedTowerInfo();
    if (m_pause.isPaused()) {
        applyPauseToSidebar();
    }
}

// Rebuilds only when the selection differs from what is shown or m_sidebarDirty asks for it. The
// flag covers changes that leave the tower pointer the same, such as an upgrade with its new cost.
void GameForm::refreshSidebar()
{
    if (m_selectedTower == m_shownTower && !m_sidebarDirty.load()) {
        return;
    }
    m_shownTower = m_selectedTower;
    if (m_selectedTower) {
        showTowerPanel();
    } else {
        showShop();
    }
    m_sidebarDirty.store(false);
}

void GameForm::applyPauseToSidebar()
{
    // While a tower panel shows, the shop entries still exist off the screen; they are updated
    // too.
    for (DynamicButton& entry : m_shopButtons) {
        entry.button()->setEnabled(!m_pause.isPaused());
    }
    m_sellButton->setEnabled(!m_pause.isPaused());
}

// Sets both state and caption from the game. Paused before the first wave, the button is disabled
// but still reads as the start of the first wave; at game over it is enabled even when paused.
void GameForm::refreshWaveButton()
{
    const bool over = m_game.isGameOver();
    // A new game may start from a paused game over; it ends the pause.
    m_waveButton->setEnabled(over || (!m_pause.isPaused() && m_game.canStartWave()));
    if (over) {
        m_waveButton->setCaption(L"Rozpocznij nową grę");
    } else if (m_game.hasStarted()) {
        m_waveButton->setCaption(L"Uruchom następną falę");
    } else {
        m_waveButton->setCaption(L"Uruchom pierwszą falę");
    }
}

void GameForm::refreshUpgradeButton()
{
    if (m_selectedTower) {
        const int cost = m_selectedTower->upgradeCost();
        // A negative cost keeps the button off whatever the cash, and is ruled out before the cast
        // to unsigned. With 120 in cash a cost of 120 enables it, 121 does not.
        m_upgradeButton->setEnabled(!m_pause.isPaused() && cost >= 0 &&
                                    static_cast<std::uint64_t>(cost) <= m_game.cash());
    }
}

void GameForm::updateStatusRow()
{
    // Written every frame into one kept string, so the row allocates nothing once it has grown.
    std::wstring& text = m_shown.statusText;
    const auto show = [this](vek::gui::CLabel& label, float x, const std::wstring& caption) {
        label.setPosition(sf::Vector2f(x, screenlayout::kStatusRowY));
        label.characterSize().set(kStatusSize);
        label.setCaption(caption);
    };
    text.assign(L"Pozostałe życia: ");
    vek::cmn::appendWString(text, m_game.lives());
    show(m_livesLabel, screenlayout::kLivesX, text);
    text.assign(L"Gotówka: ");
    vek::cmn::appendWString(text, m_game.cash());
    text.push_back(L'$');
    show(m_cashLabel, screenlayout::kCashX, text);
    text.assign(L"Poziom: ");
    vek::cmn::appendWString(text, m_game.waveNumber());
    // The position is worked out again only when the wave number changes, for instance when 9
    // becomes 10 and the text widens. The label gets its caption and size first, because
    // statusLabelX measures the text it holds.
    if (m_shown.levelPlacedFor != m_game.waveNumber()) {
        show(m_levelLabel, screenlayout::kLevelX, text);
        m_shown.levelX = statusLabelX(m_levelLabel, screenlayout::kLevelX);
        m_shown.levelPlacedFor = m_game.waveNumber();
    }
    show(m_levelLabel, m_shown.levelX, text);
}

float GameForm::statusLabelX(const vek::gui::CLabel& label, float designedX)
{
    // Whole pixels, so that the snapped text cannot round onto the sidebar's edge.
    const sf::FloatRect bounds = label.getTextBounds();
    // Moves the label left only if its text would pass the map's right edge. With a map 600 wide,
    // bounds.left 2 and a text width of 101.5, the limit is 496.5, floored to 496; a designed x of
    // 480 stays, 510 becomes 496.
    return std::min(designedX, std::floor(screenlayout::kMapWidth - bounds.left - bounds.width));
}

bool GameForm::onWaveButton(int)
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    // Tested before the pause, since refreshWaveButton leaves the button enabled on a paused game
    // over.
    if (m_game.isGameOver()) {
        newGame();
        // The selected tower belongs to the finished game; dropping it also brings the shop back
        // at the next refreshSidebar.
        m_selectedTower.reset();
        m_pause.set(false);
        return false;
    }
    if (m_pause.isPaused()) {
        return false;
    }
    if (m_game.canStartWave()) {
        m_game.nextWave();
        return true;
    }
    return false;
}

bool GameForm::onSpeedButton(int)
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    // The button's own latch holds the state, and the caption names what the next click will do.
    // Unlike the other handlers here, this one also works during a pause.
    m_speedButton->setLatched(!m_speedButton->isLatched());
    m_speedButton->setCaption(m_speedButton->isLatched() ? L"Zmniejsz szybkość gry"
                                                         : L"Zwiększ szybkość gry");
    return true;
}

bool GameForm::onShopButton(vek::core::IObject* entry)
{
    auto* chosen = dynamic_cast<DynamicButton*>(entry);
    if (!chosen) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_gameMutex);
    if (m_pause.isPaused()) {
        return false;
    }
    // Read before the loop releases every entry, or a second click on the chosen kind could not be
    // told from a first. Clicking A and then B moves the choice to B; clicking B again ends it and
    // brings the help text back.
    const bool wasLatched = chosen->button()->isLatched();
    for (DynamicButton& other : m_shopButtons) {
        other.button()->setLatched(false);
    }
    if (wasLatched) {
        m_selectedShopItem = nullptr;
        showHelpText();
    } else {
        chosen->button()->setLatched(true);
        m_selectedShopItem = chosen;
        showTowerKindInfo(chosen->kind());
    }
    return true;
}

bool GameForm::onUpgradeButton(int)
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    // upgradeTower stands last because it is the step that acts: it runs only with a tower
    // selected and the game not paused. If it refuses, the panel is not rebuilt.
    if (m_pause.isPaused() || !m_selectedTower || !m_game.upgradeTower(m_selectedTower)) {
        return false;
    }
    // Rebuilt with the new cost by this frame's draw pass (handlers run before drawing).
    m_sidebarDirty.store(true);
    return true;
}

bool GameForm::onSellButton(int)
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    if (m_pause.isPaused() || !m_selectedTower) {
        return false;
    }
    // Sold before the reset, while m_selectedTower still names the tower. The emptied selection
    // then makes refreshSidebar show the shop, so the dirty flag is not needed.
    m_game.sellTower(m_selectedTower);
    m_selectedTower.reset();
    return true;
}
