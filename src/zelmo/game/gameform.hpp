#pragma once

#include "vek/common/framepacer.hpp"
#include "vek/common/logchannel.hpp"
#include "vek/common/ticktimerserver.hpp"
#include "vek/core/iobject.hpp"
#include "vek/graphics/glcontextscope.hpp"
#include "vek/gui/cbutton.hpp"
#include "vek/gui/cenginegui.hpp"
#include "vek/gui/clabel.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/mousestate.hpp"
#include "vek/gui/tform.hpp"
#include "zelmo/game/controlstrip.hpp"
#include "zelmo/game/customtextview.hpp"
#include "zelmo/game/dynamicbutton.hpp"
#include "zelmo/game/gamekeys.hpp"
#include "zelmo/game/gamesounds.hpp"
#include "zelmo/game/sidepanel.hpp"
#include "zelmo/game/veil.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/profile.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The game screen: the map with its towers and enemies, the sidebar (shop or selected tower,
// with the info box) and the status row. The game advances on the screen's own update thread,
// 60 ticks per second; the main thread reads input and draws.
//
// m_gameMutex, the game lock, guards m_game and the selection, placement and sidebar state
// (m_shopButtons, m_selectedShopItem, m_shownTower, m_selectedTower, m_sidePanel, m_infoFigures,
// the controls' captions and latches), the pause (m_paused) and the player's record (m_profile
// and the game over state beside it). Every tick, the whole draw pass, onShow and every click
// handler hold it. It is taken before the tick timer's own lock, never after.
//
// While paused, ticks still run but make no game step, so resuming owes none; the buttons that
// change the game are disabled and their handlers refuse.
class GameForm : public vek::gui::TForm
{
public:
    // What tests and measuring tools replace.
    struct Seams
    {
        // The mouse's buttons, clock and cursor (screen pixels) and the conversion to client
        // pixels; empty members mean the system's. The cursor is read at every frame begin.
        vek::gui::MouseState::Sources mouse;
        // Without the update thread the owner drives the game by calling onTick itself.
        bool updateThread = true;
        // Frames are paced to the display's refresh rate (the window never has vertical sync
        // switched on). Without pacing every frame sleeps 1 ms, so that a benchmark times what
        // a frame costs rather than how long it waits.
        bool paceFrames = true;
        // The paced frames' clock (microseconds) and sleep; empty members mean the system's.
        vek::cmn::Clock paceClock;
        vek::cmn::FramePacer::Sleep paceSleep;
        // The map new games are played on; empty means the package's.
        vek::core::CheckedPtr<zelmo::cmn::Map> map;
        // The player's record file; empty keeps the record for this run only.
        std::string profilePath;
    };

    // One game step a tick.
    static constexpr int kTicksPerSecond = zelmo::cmn::Game::kStepsPerSecond;
    // Game steps per tick while the speed button is latched.
    static constexpr int kFastSteps = 3;

    explicit GameForm(vek::gui::CEngineGUI* gui);
    GameForm(vek::gui::CEngineGUI* gui, Seams seams);
    // Stops and joins the update thread before anything it uses goes away.
    ~GameForm() override;

    bool onEvent(const sf::Event& event) override;
    // Starts a game and the update thread.
    void onShow() override;
    // Lets go of the OpenGL context record that the frames held.
    void onHide() override;
    // Samples keyboard and mouse; buttons run their click handlers from here.
    void onFrameBegin() override;
    // Pauses the game when the window has lost the focus during the frame.
    void onFrameEnd() override;
    void draw(vek::gui::DrawContext& context) override;
    void render(sf::RenderWindow& window) override;

    // One tick of the tick timer (the number is not used): one game step, three while the
    // speed button is latched, then the buttons that follow the game's state.
    void onTick(std::uint64_t tick);

    // Where a status-row label goes: at its designed x, or, when its text would run under the
    // sidebar from there, just far enough left that its last letter ends at the map's edge.
    static float statusLabelX(const vek::gui::CLabel& label, float designedX);

    // Click handlers; each takes the game lock.
    bool onWaveButton(int);
    bool onSpeedButton(int);
    // entry is the shop entry whose button was clicked; false for anything that is not one.
    bool onShopButton(vek::core::IObject* entry);
    bool onUpgradeButton(int);
    bool onSellButton(int);
    bool onPauseButton(int);
    // Mutes or unmutes the sounds and keeps the choice in the profile.
    bool onMuteButton(int);

    // The sounds the screen plays: the click of its buttons and the sounds of the game's events,
    // started after the frame's input with the game lock released, and the speaker button beside
    // the pause button. Not owned; it outlives the screen. Without it (tests, tools) the screen
    // is silent and has no speaker button. Set before the screen is shown.
    void setSounds(GameSounds* sounds);
    const vek::gui::CButton& muteButton() const { return *m_muteButton; }

    // Read-only views of the screen's state. Take gameMutex() while the update thread runs.
    std::mutex& gameMutex() { return m_gameMutex; }
    const zelmo::cmn::Game& game() const { return m_game; }
    const vek::gui::CButton& waveButton() const { return *m_waveButton; }
    const vek::gui::CButton& speedButton() const { return *m_speedButton; }
    const vek::gui::CButton& upgradeButton() const { return *m_upgradeButton; }
    const vek::gui::CButton& sellButton() const { return *m_sellButton; }
    const vek::gui::CButton& pauseButton() const { return *m_pauseButton; }
    const ControlStrip& controlStrip() const { return m_controlStrip; }
    bool isPaused() const { return m_paused; }
    const zelmo::cmn::Profile& profile() const { return m_profile; }
    // After game over: the record before this game, and whether this game beat it.
    int previousRecord() const { return m_previousRecord; }
    bool isNewRecord() const { return m_newRecord; }
    const CustomTextView& infoView() const { return *m_infoView; }
    const vek::gui::CLabel& livesLabel() const { return m_livesLabel; }
    const vek::gui::CLabel& cashLabel() const { return m_cashLabel; }
    const vek::gui::CLabel& levelLabel() const { return m_levelLabel; }
    const SidePanel& sidePanel() const { return m_sidePanel; }
    const std::list<DynamicButton>& shopButtons() const { return m_shopButtons; }
    const DynamicButton* selectedShopItem() const { return m_selectedShopItem; }
    const std::shared_ptr<zelmo::cmn::Tower>& selectedTower() const { return m_selectedTower; }
    const vek::gui::MouseState& mouse() const { return m_mouse; }
    // Ticks run and game steps made since the screen was built.
    std::uint64_t ticksRun() const { return m_ticksRun.load(); }
    std::uint64_t stepsRun() const { return m_stepsRun.load(); }
    // Frames a second that the screen paces to; 0 without pacing.
    int frameRate() const { return m_paceFrames ? m_pacer.rate() : 0; }

private:
    void updateLoop();
    // Plays what the game noted since the last frame, silent while paused (main thread, game
    // lock not held).
    void playGameSounds();
    // The mute kept in the profile (muted="1"), applied once it is read; the speaker button's
    // look (game lock held).
    void restoreMute();
    void applyMuteToButton();
    // A new game on the resource manager's map; without one the screen stays up and says so.
    void newGame();

    // Sidebar and status row (game lock held).
    void showShop();
    void showTowerPanel();
    void refreshWaveButton();
    // Enabled while a tower is selected, its upgrade affordable and the game not paused.
    void refreshUpgradeButton();
    void updateStatusRow();
    void refreshSidebar();
    std::shared_ptr<vek::gui::CLabel> makeHeading(const std::wstring& caption) const;

    // Pause (game lock held): the state, the buttons' looks and the log line, once per change.
    void setPaused(bool paused);
    void applyPauseToButtons();
    // A key of the table, as the button it stands for; false when it does nothing.
    bool onGameKey(const sf::Event::KeyEvent& key);
    // The button a key stands for while it is on the screen and enabled; null otherwise.
    vek::gui::CButton* shownButton(KeyAction action);
    // What the right mouse button does: ends a placement, else drops the tower selection.
    void cancelOrDeselect();
    void drawVeil(vek::gui::DrawContext& context);

    // The record (game lock held unless the update thread is gone).
    void loadProfile();
    // Counts the game that just ended and returns the profile to write, if one is kept.
    std::optional<zelmo::cmn::Profile> recordGame();
    // Writes outside the game lock (the disk may be slow) the changes of m_profile not yet
    // written, taken when the write starts; the copy given only says that there are some.
    void saveProfile(const zelmo::cmn::Profile& profile);
    // At the end: writes what earlier writes could not (their lock was held too long).
    void flushProfile();
    void writeProfile(bool closing);

    // Texts of the info box (game lock held).
    void showHelpText();
    void showTowerKindInfo(const zelmo::cmn::TowerKind& kind);
    void showSelectedTowerInfo();
    // Empties the info box; any text that follows replaces the selected tower's figures.
    void beginInfoText();
    void appendInfo(const sf::Color& color, unsigned size, const std::wstring& text);

    // Map interaction (game lock held, map present).
    sf::Vector2i tileUnderCursor() const;
    void selectTowerOnMap();
    void drawPlacement(vek::gui::DrawContext& context);
    void endPlacement();
    void drawMissingMap(vek::gui::DrawContext& context);

    std::mutex m_gameMutex;
    zelmo::cmn::Game m_game;
    vek::cmn::TickTimerServer m_tickTimer;
    std::thread m_updateThread;
    std::atomic<bool> m_stopUpdate{false};
    vek::gui::CEngineGUI* m_gui;
    vek::gui::DrawContext m_drawContext;
    // SFML's OpenGL context record for this thread, taken at the first frame (while the window's
    // context is current) and held until the screen is hidden: without one held, every frame
    // made and freed one. The window outlives the screen's frames, so its context stays current
    // for as long as the record is held.
    std::unique_ptr<vek::gfx::GlContextScope> m_glContextRecord;
    vek::gui::MouseState m_mouse;
    std::list<DynamicButton> m_shopButtons;
    DynamicButton* m_selectedShopItem = nullptr;
    std::shared_ptr<vek::gui::CButton> m_waveButton;
    std::shared_ptr<vek::gui::CButton> m_speedButton;
    std::shared_ptr<zelmo::cmn::Tower> m_shownTower;
    std::shared_ptr<zelmo::cmn::Tower> m_selectedTower;
    vek::gui::CLabel m_livesLabel;
    vek::gui::CLabel m_cashLabel;
    vek::gui::CLabel m_levelLabel;
    std::wstring m_statusText;  // the status row's captions are built here
    // The wave number the level label was last placed for, and its x then: measuring the text
    // builds a temporary one, so it is done only when the number changes.
    int m_levelPlacedFor = -1;
    float m_levelX = 0;
    std::shared_ptr<vek::gui::CButton> m_sellButton;
    std::shared_ptr<vek::gui::CButton> m_upgradeButton;
    std::shared_ptr<CustomTextView> m_infoView;
    // The figures of the selected tower that the info box shows, while it shows them.
    struct TowerFigures
    {
        std::int64_t kills;
        int reloadMs, range, damage, damageBonus, nextRange, nextDamage;

        bool operator==(const TowerFigures& o) const
        {
            return kills == o.kills && reloadMs == o.reloadMs && range == o.range && damage == o.damage &&
                   damageBonus == o.damageBonus && nextRange == o.nextRange && nextDamage == o.nextDamage;
        }
    };
    TowerFigures m_infoFigures{};
    bool m_infoFiguresShown = false;
    // Set by the upgrade handler, read and cleared by the draw pass: today both on the main
    // thread under the game lock, so the lock alone would do. It stays one of the screen's
    // atomic flags so that anything may ask for a rebuild without taking the game lock.
    std::atomic<bool> m_sidebarDirty{false};
    SidePanel m_sidePanel;

    // Where the cursor is read at every frame begin; empty: from the mouse's sample of the
    // system's pointer.
    std::function<sf::Vector2i()> m_cursor;
    bool m_runUpdateThread;
    bool m_paceFrames;
    vek::core::CheckedPtr<zelmo::cmn::Map> m_mapSeam;
    vek::cmn::FramePacer m_pacer;
    // Shown in the map area when no map could be had.
    vek::gui::CLabel m_missingMapLabel;
    // The missing map is logged once, not at every new game that finds none (game lock held).
    bool m_missingMapLogged = false;
    vek::cmn::LogChannel m_log;
    GameSounds* m_sounds = nullptr;
    std::string m_clickSound;  // given to every button of the screen; empty plays nothing
    // In the control strip beside the pause button once there are sounds; latched while muted.
    std::shared_ptr<vek::gui::CButton> m_muteButton = std::make_shared<vek::gui::CButton>();
    std::atomic<std::uint64_t> m_ticksRun{0};
    std::atomic<std::uint64_t> m_stepsRun{0};
    int m_framesBegun = 0;

    // The strip at the sidebar's foot, with the pause button.
    std::shared_ptr<vek::gui::CButton> m_pauseButton;
    ControlStrip m_controlStrip;
    bool m_paused = false;
    Veil m_veil;
    // The game-over veil's lines and the figures they were made from, so that an unchanged veil
    // builds no strings.
    struct GameOverShown
    {
        int wave = -1;
        int best = -1;
        bool newRecord = false;

        bool operator==(const GameOverShown& o) const
        {
            return wave == o.wave && best == o.best && newRecord == o.newRecord;
        }
    };
    GameOverShown m_gameOverShown;
    std::vector<std::wstring> m_gameOverLines;
    // Keys held (pressed, not yet released), so that key repeat does not act again; and whether
    // the window has the focus. Main thread only.
    std::set<int> m_heldKeys;
    bool m_hasFocus = true;
    // Whether the loss of the focus has paused the game already.
    bool m_focusLossSeen = false;

    std::string m_profilePath;
    zelmo::cmn::Profile m_profile;
    bool m_profileLoaded = false;
    // Set once the game over of the current game has been counted.
    bool m_gameRecorded = false;
    int m_previousRecord = 0;
    bool m_newRecord = false;
    // A new record is only one until the write that merges it with the file has seen that file's
    // best (another run may have beaten it meanwhile): the wave, and whether that is still to see.
    int m_recordWave = 0;
    bool m_recordUnconfirmed = false;
    // One profile write at a time, so that no change is written twice; taken before the game lock.
    std::mutex m_profileWriteMutex;
};
