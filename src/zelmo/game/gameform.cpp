#include "zelmo/game/gameform.hpp"

#include "vek/graphics/glcontextscope.hpp"
#include "vek/wrp/display.hpp"
#include "vek/wrp/inputsamplescope.hpp"
#include "vek/wrp/keyboard.hpp"
#include "vek/wrp/threadtools.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <chrono>
#include <iterator>
#include <optional>

namespace {

const sf::Color kWindowBackground(119, 119, 119, 255);
// The pause button takes the left half of the control strip, 106 wide; the right half, 105
// wide from x 1171, stays free for one more button.
constexpr float kPauseButtonWidth = (ControlStrip::kWidth - ControlStrip::kSpacing + 1) / 2;

}  // namespace

GameForm::GameForm(vek::gui::CEngineGUI* gui) : GameForm(gui, Seams()) {}

GameForm::GameForm(vek::gui::CEngineGUI* gui, Seams seams)
    : m_tickTimer(kTicksPerSecond), m_gui(gui), m_drawContext(*gui->getWindow()),
      m_mouse(&m_drawContext, seams.mouse), m_waveButton(std::make_shared<vek::gui::CButton>()),
      m_speedButton(std::make_shared<vek::gui::CButton>()),
      m_sellButton(std::make_shared<vek::gui::CButton>()),
      m_upgradeButton(std::make_shared<vek::gui::CButton>()), m_infoView(std::make_shared<CustomTextView>()),
      m_seams(std::move(seams)), m_pause(m_gameMutex,
                                         [this] {
                                             applyPauseToSidebar();
                                             refreshWaveButton();
                                             refreshUpgradeButton();
                                         }),
      m_record(m_gameMutex, m_seams.profilePath), m_sounds(m_gameMutex, m_record),
      m_pacing(m_seams.paceFrames, m_seams.paceClock, m_seams.paceSleep)
{
    m_tickTimer.setCallback(this, &GameForm::onTick);
    m_controlStrip.add(m_pause.button(), kPauseButtonWidth);
    m_pause.applyToButton();
    applyPauseToSidebar();
}

GameForm::~GameForm()
{
    m_stopUpdate.store(true);
    if (m_updateThread.joinable()) {
        m_updateThread.join();
    }
    // Closed in the middle of a game: it counts once a wave has been started. The record's
    // writing thread may be taking merged values back under the lock meanwhile.
    const std::lock_guard<std::mutex> lock(m_gameMutex);
    m_record.recordUnfinished(m_game);
}

void GameForm::onShow()
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    m_active = false;

    m_sidePanel.detach();
    m_sidePanel.setOwner(this);
    m_sidePanel.attach();
    clearControls();

    m_record.load();
    newGame();
    showHelpText();
    showShop();

    m_pacing.matchDisplay(
        [this] { return vek::wrp::displayRefreshRate(m_gui->getWindow()->getSystemHandle()); });
    m_tickTimer.restart();
    // A second show while the thread runs keeps the running thread.
    if (m_seams.updateThread && !m_updateThread.joinable()) {
        m_stopUpdate.store(false);
        m_updateThread = std::thread(&GameForm::updateLoop, this);
    }

    addControl(&m_livesLabel);
    addControl(&m_cashLabel);
    addControl(&m_levelLabel);
    addControl(m_infoView.get());
    m_speedButton->setCaption(L"Zwiększ szybkość gry");

    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        vek::gui::TControl* child = m_controls[i];
        if (child && child->isEnabled()) {
            child->onShow();
        }
    }
    m_controlStrip.onShow();
    m_pause.applyToButton();
    applyPauseToSidebar();
    m_sounds.restoreMute(m_record.profile());
}

void GameForm::newGame()
{
    // The game this one replaces counts once a wave has been started in it.
    m_record.recordUnfinished(m_game);
    m_record.newGame();
    m_missingMap.gameStarted(m_seams.map ? m_game.newGame(m_seams.map) : m_game.newGame());
}

void GameForm::updateLoop()
{
    vek::wrp::ThreadTools& tools = vek::wrp::ThreadTools::instance();
    tools.setCurrentThreadName(std::string("#CLI# UPDATE LOOP"));
    tools.setCurrentThreadPriority(vek::wrp::ThreadTools::kAboveNormal);
    while (!m_stopUpdate.load()) {
        m_tickTimer.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void GameForm::onTick(std::uint64_t)
{
    bool write = false;
    {
        std::lock_guard<std::mutex> lock(m_gameMutex);
        // Without a map there is no world to advance; the buttons still follow the game's state.
        // A paused game gets no step: the tick passes, and nothing is owed for it afterwards.
        int steps = 0;
        if (m_game.map() && !m_pause.isPaused()) {
            steps = m_speedButton->isLatched() ? kFastSteps : 1;
            for (int i = 0; i < steps; ++i) {
                m_game.update(zelmo::cmn::Game::kStep);
            }
            if (m_game.isGameOver() && !m_record.isRecorded()) {
                write = m_record.recordGame(m_game.waveNumber());
            }
        }
        m_counters.countTick(steps);

        refreshWaveButton();
        refreshUpgradeButton();
    }
    if (write) {
        m_record.write();
    }
}

void GameForm::onFrameBegin()
{
    {
        // The keys and the pointer (cursor, client position and buttons) are one question to
        // the window system.
        const vek::wrp::InputSampleScope input(m_drawContext.getWindow());
        vek::wrp::Keyboard::updateAll();
        if (m_seams.mouse.cursor) {
            m_mouse.update(m_seams.mouse.cursor());
        } else {
            m_mouse.update();
        }
    }
    m_counters.countFrame();
    // Not under the game lock: the click handlers this runs take it themselves.
    updateMouse(m_mouse);
    m_controlStrip.updateMouse(m_mouse);
    m_sounds.play(m_game, m_pause);
}

void GameForm::onHide()
{
    m_glContextRecord.reset();
    TForm::onHide();
}

void GameForm::onFrameEnd()
{
    m_pause.onFrameEnd();
}

bool GameForm::onEvent(const sf::Event& event)
{
    m_mouse.onEvent(event);
    if (TForm::onEvent(event)) {
        return true;
    }
    if (event.type == sf::Event::Closed) {
        m_gui->setNextForm(nullptr);
        return true;
    }
    m_pause.onEvent(event);
    if (const std::optional<KeyAction> action = m_keys.onEvent(event, m_pause.hasFocus())) {
        return onKey(*action);
    }
    return false;
}

void GameForm::render(sf::RenderWindow& window)
{
    window.clear(kWindowBackground);
    // Taken once the window's context is current (clear made it so); texture switches in every
    // frame from now on reuse this record instead of allocating one each.
    if (!m_glContextRecord) {
        m_glContextRecord = std::make_unique<vek::gfx::GlContextScope>();
    }
    draw(m_drawContext);
    m_drawContext.applyPendingScale();
    // The frame loop has no cap of its own: the frame waits here for its turn, so that no more
    // frames are drawn than the display shows. Only this thread changes the pause, so it reads
    // it here without the game lock.
    m_pacing.endFrame(m_pause.framePeriods());
}

void GameForm::draw(vek::gui::DrawContext& context)
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    const bool hasMap = static_cast<bool>(m_game.map());
    // The frame's texts are drawn together where nothing drawn after them comes near them.
    context.openTextLayer();

    // Selection first, so that a click on the map changes the sidebar in this same frame.
    if (hasMap) {
        selectTowerOnMap();
    }
    showSelectedTowerInfo();
    refreshSidebar();

    if (hasMap) {
        m_mapView.drawWorld(context, m_game, m_selectedTower.get());
    }
    updateStatusRow();
    if (hasMap) {
        drawPlacement(context);
        // Game over outweighs the pause: a paused player still sees the result and the way on.
        if (m_game.isGameOver()) {
            m_mapView.drawVeil(context, L"Koniec gry",
                               m_record.gameOverLines(m_game.waveNumber(), m_pause.isPaused()));
        } else if (m_pause.isPaused()) {
            m_mapView.drawVeil(context, L"Pauza", KeyPlay::helpLines());
        }
    } else {
        m_missingMap.draw(context, MapView::area());
    }
    TForm::draw(context);
    m_controlStrip.draw(context);
    context.closeTextLayer();
}

void GameForm::setSounds(GameSounds* sounds)
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    m_sounds.attach(sounds, m_controlStrip);
    for (const std::shared_ptr<vek::gui::CButton>& button :
         {m_waveButton, m_speedButton, m_sellButton, m_upgradeButton, m_pause.button()}) {
        button->setClickSound(m_sounds.clickSound());
    }
    for (DynamicButton& entry : m_shopButtons) {
        entry.button()->setClickSound(m_sounds.clickSound());
    }
}

bool GameForm::onKey(KeyAction action)
{
    if (action == KeyAction::Cancel) {
        cancelOrDeselect();
        return true;
    }
    vek::gui::CButton* button = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_gameMutex);
        switch (action) {
        case KeyAction::ShopKind1:
        case KeyAction::ShopKind2:
        case KeyAction::ShopKind3:
        case KeyAction::ShopKind4: {
            const auto row =
                static_cast<std::size_t>(action) - static_cast<std::size_t>(KeyAction::ShopKind1);
            if (row < m_shopButtons.size()) {
                button = std::next(m_shopButtons.begin(), static_cast<std::ptrdiff_t>(row))->button().get();
            }
            break;
        }
        case KeyAction::Upgrade:
            button = m_upgradeButton.get();
            break;
        case KeyAction::Sell:
            button = m_sellButton.get();
            break;
        case KeyAction::Wave:
            button = m_waveButton.get();
            break;
        case KeyAction::Speed:
            button = m_speedButton.get();
            break;
        case KeyAction::Pause:
        case KeyAction::Mute:
        case KeyAction::Cancel:
            break;
        }
        // On the screen: in the sidebar that shows now (a hidden view's buttons have no parent).
        if (button && (button->getParent() != this || !button->isVisible() || !button->isEnabled())) {
            button = nullptr;
        }
        // The strip's buttons are always on the screen; only a screen with sounds has the
        // speaker button.
        if (action == KeyAction::Pause && m_pause.button()->isEnabled()) {
            button = m_pause.button().get();
        } else if (action == KeyAction::Mute && m_sounds.hasSounds() && m_sounds.button()->isEnabled()) {
            button = m_sounds.button().get();
        }
    }
    // The button itself runs its handlers, under the rules of a click.
    if (button) {
        button->click();
        return true;
    }
    return false;
}
