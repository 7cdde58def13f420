// The game screen on a real 1280 x 768 window with the built data package and its own pointer,
// driven one frame at a time as the GUI root's frame loop drives it; and the towers that make
// it busy. Used by one benchmark program only.
#pragma once

#include "vek/common/loggersettings.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/cenginegui.hpp"
#include "vek/gui/guidefaults.hpp"
#include "vek/wrp/cursor.hpp"
#include "zelmo/game/gameform.hpp"
#include "zelmo/game/screenlayout.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <chrono>
#include <memory>
#include <mutex>

namespace benchscene {

// Towers beside the route of the game's map: every kind, along its first stretches.
const struct
{
    int kind, x, y;
} kTowers[] = {
    {zelmo::cmn::TowerKind::kBasicLaser, 3, 1},  {zelmo::cmn::TowerKind::kChainLaser, 5, 3},
    {zelmo::cmn::TowerKind::kSlow, 8, 0},        {zelmo::cmn::TowerKind::kSplash, 9, 2},
    {zelmo::cmn::TowerKind::kBasicLaser, 12, 3}, {zelmo::cmn::TowerKind::kChainLaser, 14, 1},
    {zelmo::cmn::TowerKind::kSlow, 16, 3},       {zelmo::cmn::TowerKind::kSplash, 19, 2},
    {zelmo::cmn::TowerKind::kBasicLaser, 17, 6}, {zelmo::cmn::TowerKind::kChainLaser, 19, 4},
    {zelmo::cmn::TowerKind::kSlow, 10, 4},       {zelmo::cmn::TowerKind::kSplash, 6, 4},
};

// The whole screen with its own pointer: the frame loop of the GUI root, one frame at a time.
class Scene
{
public:
    Scene()
    {
        m_settings->setFileLogging(false);
        m_settings->setConsoleEcho(false);
        m_resources->registerExtension<sf::Font>("TTF", {});
        m_resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{});
        m_resources->registerExtension<zelmo::cmn::Map>("XML", {});
        m_resources->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
        m_resources->loadPackage("zelmo.dat");
        // Sound on, as in the game.
        m_sounds.load();
        const vek::core::CheckedPtr<sf::Font> font = m_resources->get<sf::Font>("zelmo/Font-Face-B.ttf");
        if (font) {
            vek::gui::GuiDefaults::font() = *font;
        }
        vek::gui::GuiDefaults::characterSize() = 14;

        GameForm::Seams seams;
        seams.mouse.isButtonPressed = [this](sf::Mouse::Button b) {
            return (b == sf::Mouse::Left && m_left) || (b == sf::Mouse::Right && m_right);
        };
        // The pointer is the bench's, but it goes through the system's conversion from screen
        // to window pixels, as the game's does.
        m_origin = sf::Mouse::getPosition() - sf::Mouse::getPosition(m_window);
        seams.mouse.cursor = [this] {
            return m_origin + m_pointer;
        };
        seams.mouse.screenToClient = [this](const sf::Vector2i& p) {
            return vek::wrp::screenToClient(m_window, p);
        };
        m_form = std::make_unique<GameForm>(&m_gui, seams);
        m_form->setSounds(&m_sounds);
        m_form->onShow();
    }

    ~Scene()
    {
        m_form.reset();
        vek::gui::GuiDefaults::font() = sf::Font();
    }

    bool hasMap() const { return static_cast<bool>(m_form->game().map()); }

    void frame()
    {
        m_form->onFrameBegin();
        sf::Event event;
        while (m_window.pollEvent(event)) {
            m_form->onEvent(event);
        }
        m_form->onFrameEnd();
        m_form->render(m_window);
        m_window.display();
    }

    // Waves one after another, as the player keeps pressing the wave button.
    void keepWavesComing()
    {
        if (m_form->waveButton().isEnabled() && !m_form->game().isGameOver()) {
            m_form->onWaveButton(0);
        }
    }

    void busy()
    {
        {
            std::lock_guard<std::mutex> lock(m_form->gameMutex());
            zelmo::cmn::Map& map = *m_form->game().map();
            for (const auto& t : kTowers) {
                map.placeTower(t.x, t.y, m_form->game().createTower(t.kind));
            }
        }
        select();
        m_form->onWaveButton(0);
        // Let the first enemies come into the towers' reach.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
             std::chrono::steady_clock::now() < end;) {
            frame();
            keepWavesComing();
        }
    }

    // A left click on the first tower selects it.
    void select()
    {
        m_pointer = sf::Vector2i(static_cast<int>(zelmo::cmn::tileCentre(kTowers[0].x)),
                                 static_cast<int>(zelmo::cmn::tileCentre(kTowers[0].y)));
        frame();
        m_left = true;
        frame();
        m_left = false;
        frame();
    }

    // A right click on the map: the selection is cleared and the sidebar shows the shop.
    void deselect()
    {
        m_right = true;
        frame();
        m_right = false;
        frame();
    }

    GameForm& form() { return *m_form; }

private:
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr m_settings{vek::core::acquire};
    vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr m_resources{vek::core::acquire};
    sf::RenderWindow m_window{
        sf::VideoMode(screenlayout::kWidth, screenlayout::kHeight, screenlayout::kBitsPerPixel),
        "bench-gamescreen"};
    vek::gui::CEngineGUI m_gui{&m_window};
    sf::Vector2i m_origin;
    sf::Vector2i m_pointer{-100, -100};
    bool m_left = false;
    bool m_right = false;
    GameSounds m_sounds;
    std::unique_ptr<GameForm> m_form;
};

}  // namespace benchscene
