#pragma once

#include "vek/common/framepacing.hpp"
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
#include "zelmo/game/gamepause.hpp"
#include "zelmo/game/gamerecord.hpp"
#include "zelmo/game/keyplay.hpp"
#include "zelmo/game/mapview.hpp"
#include "zelmo/game/missingmapnotice.hpp"
#include "zelmo/game/runcounters.hpp"
#include "zelmo/game/screenseams.hpp"
#include "zelmo/game/screensounds.hpp"
#include "zelmo/game/sidepanel.hpp"
#include "zelmo/libzelmo-common/game.hpp"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The game screen: the map with its towers and enemies, the sidebar (shop or selected tower,
// with the info box) and the status row. The game advances on the screen's own update thread,
// 60 ticks per second; the main thread reads input and draws.
//
// m_gameMutex, the game lock, guards m_game and the selection, placement and sidebar state
// (m_shopButtons, m_selectedShopItem, m_shownTower, m_selectedTower, m_sidePanel, the controls'
// captions and latches). Every tick, the whole draw pass, onShow and every click handler hold
// it. It is taken before the tick timer's own lock, never after.
//
// What the screen has beside its design is held below the design's fields, one member each,
// every one a unit that says why it is there and which lock guards it: the pause, the keys,
// the control strip, the map view with its veils, the missing-map notice, the record, the
// sounds, the frame pacing and the counters and seams for tests and tools.
class GameForm : public vek::gui::TForm
{
public:
    using Seams = ScreenSeams;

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

    // The sounds the screen plays (see ScreenSounds); not owned, they outlive the screen. Set
    // before the screen is shown; without them the screen is silent.
    void setSounds(GameSounds* sounds);

    // Read-only views of the screen's state. Take gameMutex() while the update thread runs.
    std::mutex& gameMutex() { return m_gameMutex; }
    const zelmo::cmn::Game& game() const { return m_game; }
    const vek::gui::CButton& waveButton() const { return *m_waveButton; }
    const vek::gui::CButton& speedButton() const { return *m_speedButton; }
    const vek::gui::CButton& upgradeButton() const { return *m_upgradeButton; }
    const vek::gui::CButton& sellButton() const { return *m_sellButton; }
    const CustomTextView& infoView() const { return *m_infoView; }
    const vek::gui::CLabel& livesLabel() const { return m_livesLabel; }
    const vek::gui::CLabel& cashLabel() const { return m_cashLabel; }
    const vek::gui::CLabel& levelLabel() const { return m_levelLabel; }
    const SidePanel& sidePanel() const { return m_sidePanel; }
    const std::list<DynamicButton>& shopButtons() const { return m_shopButtons; }
    const DynamicButton* selectedShopItem() const { return m_selectedShopItem; }
    const std::shared_ptr<zelmo::cmn::Tower>& selectedTower() const { return m_selectedTower; }
    const vek::gui::MouseState& mouse() const { return m_mouse; }
    // The additions, read-only.
    const GamePause& pause() const { return m_pause; }
    const MapView& mapView() const { return m_mapView; }
    const ControlStrip& controlStrip() const { return m_controlStrip; }
    const GameRecord& record() const { return m_record; }
    const ScreenSounds& sounds() const { return m_sounds; }
    const vek::cmn::FramePacing& pacing() const { return m_pacing; }
    const RunCounters& counters() const { return m_counters; }

private:
    void updateLoop();
    // A new game on the resource manager's map (or the seam's); without one the screen stays
    // up and says so.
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
    // While paused the buttons that change the game are disabled (their handlers refuse too).
    void applyPauseToSidebar();
    // What a key stands for, done as its button's click while the button is on the screen and
    // enabled; false when it does nothing.
    bool onKey(KeyAction action);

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
    // What the right mouse button does: ends a placement, else drops the tower selection.
    void cancelOrDeselect();

    std::mutex m_gameMutex;
    zelmo::cmn::Game m_game;
    vek::cmn::TickTimerServer m_tickTimer;
    std::thread m_updateThread;
    std::atomic<bool> m_stopUpdate{false};
    vek::gui::CEngineGUI* m_gui;
    vek::gui::DrawContext m_drawContext;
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
    std::shared_ptr<vek::gui::CButton> m_sellButton;
    std::shared_ptr<vek::gui::CButton> m_upgradeButton;
    std::shared_ptr<CustomTextView> m_infoView;
    // Set by the upgrade handler, read and cleared by the draw pass: today both on the main
    // thread under the game lock, so the lock alone would do. It stays one of the screen's
    // atomic flags so that anything may ask for a rebuild without taking the game lock.
    std::atomic<bool> m_sidebarDirty{false};
    SidePanel m_sidePanel;

    // What the status row and the info box last showed, so that an unchanged frame builds no
    // strings (game lock held).
    struct Shown
    {
        // The figures of the selected tower that the info box shows.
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
        TowerFigures infoFigures{};
        bool infoFiguresShown = false;
        // The status row's captions are built here.
        std::wstring statusText;
        // The wave number the level label was last placed for, and its x then: measuring the
        // text builds a temporary one, so it is done only when the number changes.
        int levelPlacedFor = -1;
        float levelX = 0;
    };
    Shown m_shown;
    // SFML's OpenGL context record for this thread, taken at the first frame (while the window's
    // context is current) and held until the screen is hidden: without one held, every frame
    // made and freed one. The window outlives the screen's frames, so its context stays current
    // for as long as the record is held.
    std::unique_ptr<vek::gfx::GlContextScope> m_glContextRecord;

    Seams m_seams;
    GamePause m_pause;
    KeyPlay m_keys;
    ControlStrip m_controlStrip;
    MapView m_mapView;
    MissingMapNotice m_missingMap;
    GameRecord m_record;
    ScreenSounds m_sounds;
    vek::cmn::FramePacing m_pacing;
    RunCounters m_counters;
};
