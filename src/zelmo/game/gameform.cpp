#include "zelmo/game/gameform.hpp"

#include "vek/common/textutils.hpp"
#include "vek/graphics/glcontextscope.hpp"
#include "vek/wrp/display.hpp"
#include "vek/wrp/inputsamplescope.hpp"
#include "vek/wrp/keyboard.hpp"
#include "vek/wrp/threadtools.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/System/Sleep.hpp>

#include <chrono>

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
      m_cursor(seams.mouse.cursor), m_runUpdateThread(seams.updateThread), m_paceFrames(seams.paceFrames),
      m_mapSeam(std::move(seams.map)),
      m_pacer(vek::cmn::FramePacer::kDefaultRate,
              seams.paceClock ? std::move(seams.paceClock) : vek::cmn::Clock(vek::cmn::monotonicMicros),
              seams.paceSleep ? std::move(seams.paceSleep)
                              : vek::cmn::FramePacer::Sleep(vek::cmn::FramePacer::sleepMicros)),
      m_log(L"Zelmo"), m_pauseButton(std::make_shared<vek::gui::CButton>()), m_profilePath(seams.profilePath)
{
    m_tickTimer.setCallback(this, &GameForm::onTick);
    m_pauseButton->clickEvent->push_back(vek::gui::ClickHandler(this, &GameForm::onPauseButton, 0));
    m_controlStrip.add(m_pauseButton, kPauseButtonWidth);
    applyPauseToButtons();
}

GameForm::~GameForm()
{
    m_stopUpdate.store(true);
    if (m_updateThread.joinable()) {
        m_updateThread.join();
    }
    // Closed in the middle of a game that beat the record: the record is kept all the same.
    if (m_profileLoaded && !m_gameRecorded && m_game.map() && m_game.waveNumber() > m_profile.bestWave()) {
        if (const std::optional<zelmo::cmn::Profile> profile = recordGame()) {
            saveProfile(*profile);
        }
    }
    flushProfile();
}

void GameForm::onShow()
{
    std::lock_guard<std::mutex> lock(m_gameMutex);
    m_active = false;

    m_sidePanel.detach();
    m_sidePanel.setOwner(this);
    m_sidePanel.attach();
    clearControls();

    loadProfile();
    newGame();
    showHelpText();
    showShop();

    if (m_paceFrames) {
        m_pacer.setRate(vek::wrp::displayRefreshRate(m_gui->getWindow()->getSystemHandle()));
    }
    m_tickTimer.restart();
    // A second show while the thread runs keeps the running thread.
    if (m_runUpdateThread && !m_updateThread.joinable()) {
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
    applyPauseToButtons();
    restoreMute();
}

void GameForm::newGame()
{
    m_gameRecorded = false;
    m_newRecord = false;
    if (m_mapSeam ? m_game.newGame(m_mapSeam) : m_game.newGame()) {
        m_missingMapLogged = false;
        return;
    }
    if (m_missingMapLogged) {
        return;
    }
    m_missingMapLogged = true;
    m_log.error(L"Nie udało się wczytać mapy „" + vek::cmn::toWide(zelmo::cmn::Game::kMapPath) + L"”.");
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
    std::optional<zelmo::cmn::Profile> toSave;
    {
        std::lock_guard<std::mutex> lock(m_gameMutex);
        // Without a map there is no world to advance; the buttons still follow the game's state.
        // A paused game gets no step: the tick passes, and nothing is owed for it afterwards.
        if (m_game.map() && !m_paused) {
            const int steps = m_speedButton->isLatched() ? kFastSteps : 1;
            for (int i = 0; i < steps; ++i) {
                m_game.update(zelmo::cmn::Game::kStep);
            }
            m_stepsRun.fetch_add(static_cast<std::uint64_t>(steps));
            if (m_game.isGameOver() && !m_gameRecorded) {
                toSave = recordGame();
            }
        }
        m_ticksRun.fetch_add(1);

        refreshWaveButton();
        refreshUpgradeButton();
    }
    if (toSave) {
        saveProfile(*toSave);
    }
}

void GameForm::onFrameBegin()
{
    {
        // The keys and the pointer (cursor, client position and buttons) are one question to
        // the window system.
        const vek::wrp::InputSampleScope input(m_drawContext.getWindow());
        vek::wrp::Keyboard::updateAll();
        if (m_cursor) {
            m_mouse.update(m_cursor());
        } else {
            m_mouse.update();
        }
    }
    // The second frame begins once the first has been presented: the mark that start-up is over.
    if (++m_framesBegun == 2) {
        m_log.logger().log(L"First frame presented.");
    }
    // Not under the game lock: the click handlers this runs take it themselves.
    updateMouse(m_mouse);
    m_controlStrip.updateMouse(m_mouse);
    playGameSounds();
}

void GameForm::onHide()
{
    m_glContextRecord.reset();
    TForm::onHide();
}

void GameForm::onFrameEnd()
{
    // A player called away (another window, the window minimised) finds the game waiting. The
    // focus is judged once the frame's events are in: a loss that came back within them (the
    // window taking the focus over from the pointer) is none.
    if (!m_hasFocus && !m_focusLossSeen) {
        std::lock_guard<std::mutex> lock(m_gameMutex);
        setPaused(true);
    }
    m_focusLossSeen = !m_hasFocus;
}

bool GameForm::onEvent(const sf::Event& event)
{
    m_mouse.onEvent(event);
    if (TForm::onEvent(event)) {
        return true;
    }
    switch (event.type) {
    case sf::Event::Closed:
        m_gui->setNextForm(nullptr);
        return true;
    case sf::Event::LostFocus:
        m_hasFocus = false;
        m_heldKeys.clear();
        return false;
    case sf::Event::GainedFocus:
        m_hasFocus = true;
        m_heldKeys.clear();
        return false;
    case sf::Event::KeyPressed:
        return onGameKey(event.key);
    case sf::Event::KeyReleased:
        m_heldKeys.erase(event.key.code);
        return false;
    default:
        return false;
    }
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
    // frames are drawn than the display shows.
    if (m_paceFrames) {
        m_pacer.wait();
        // A paused game shows a still map: every other frame of the display is enough for the
        // sidebar and the keys to answer at once, at half the cost. Only this thread changes
        // the pause, so it reads it here without the game lock.
        if (m_paused) {
            m_pacer.wait();
        }
    } else {
        sf::sleep(sf::milliseconds(1));
    }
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
        m_game.drawMap(context);
        m_game.drawTowers(context);
        if (m_selectedTower) {
            m_selectedTower->drawSelection(context);
            m_selectedTower->drawRange(context);
        }
        m_game.drawEnemies(context);
        m_game.drawTowerEffects(context);
    }
    updateStatusRow();
    if (hasMap) {
        drawPlacement(context);
        drawVeil(context);
    } else {
        drawMissingMap(context);
    }
    TForm::draw(context);
    m_controlStrip.draw(context);
    context.closeTextLayer();
}
