// The game screen on a real 1280 x 768 window with the built data package and its own pointer,
// driven one frame at a time as the GUI root's frame loop drives it; and the towers that make
// it busy. Used by one benchmark program only.
#pragma once

#include "vek/common/archive.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/cenginegui.hpp"
#include "vek/gui/guidefaults.hpp"
#include "zelmo/game/gameform.hpp"
#include "zelmo/game/screenlayout.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

// The shipped map in the top left corner of a map of the largest size the game loads, the rest
// of it plain grass: the same route and the same view, on 1024 x 1024 tiles.
inline std::vector<char> largeMapXml()
{
    constexpr int kSide = zelmo::cmn::Map::kMaxSide;
    vek::cmn::Archive archive;
    std::vector<char> shipped;
    if (!archive.openExisting("zelmo.dat", true) || !archive.get(zelmo::cmn::Game::kMapPath, shipped)) {
        return {};
    }
    const std::string text(shipped.begin(), shipped.end());
    const std::size_t open = text.find("<map>");
    const std::size_t close = text.find("</map>");
    const std::size_t root = text.find("<VEK24HZELMOMap");
    const std::size_t types = text.find("<types>");
    if (open == std::string::npos || close == std::string::npos || root == std::string::npos ||
        types == std::string::npos) {
        return {};
    }
    std::string rows;
    int count = 0;
    std::size_t at = open + 5;
    while (at < close) {
        const std::size_t end = std::min(text.find('\n', at), close);
        std::string row = text.substr(at, end - at);
        at = end + 1;
        if (row.empty()) {
            continue;
        }
        row.resize(kSide, '.');
        rows += row + '\n';
        ++count;
    }
    for (; count < kSide; ++count) {
        rows += std::string(kSide, '.') + '\n';
    }
    const std::string side = std::to_string(kSide);
    const std::string xml = text.substr(0, root) + "<VEK24HZELMOMap width=\"" + side + "\" height=\"" + side +
                            "\">\n  " + text.substr(types, open - types) + "<map>\n" + rows +
                            text.substr(close);
    return std::vector<char>(xml.begin(), xml.end());
}

// How a scene is set up.
struct SceneOptions
{
    // Frames paced to the display as in the game; unpaced frames sleep 1 ms as the floor's do.
    bool paced = false;
    // The 1024 x 1024 map of largeMapXml() instead of the shipped one.
    bool largeMap = false;
};

// The whole screen with its own pointer: the frame loop of the GUI root, one frame at a time.
class Scene
{
public:
    explicit Scene(SceneOptions options = {})
    {
        m_settings->setFileLogging(false);
        m_settings->setConsoleEcho(false);
        m_resources->registerExtension<sf::Font>("TTF", {});
        m_resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{});
        m_resources->registerExtension<zelmo::cmn::Map>("XML", {});
        m_resources->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
        m_resources->registerExtension<vek::cmn::MessageCatalog>("MO", {});
        m_resources->loadPackage("zelmo.dat");
        // Sound on, as in the game.
        m_sounds.load();
        const vek::core::CheckedPtr<sf::Font> font = m_resources->get<sf::Font>("zelmo/Font-Face-B.ttf");
        if (font) {
            vek::gui::GuiDefaults::font() = *font;
        }
        vek::gui::GuiDefaults::characterSize() = 14;

        GameForm::Seams seams;
        seams.paceFrames = options.paced;
        if (options.largeMap) {
            m_resources->loadFromMemory<zelmo::cmn::Map>(kLargeMapName, largeMapXml());
            seams.map = m_resources->get<zelmo::cmn::Map>(kLargeMapName);
        }
        seams.mouse.isButtonPressed = [this](sf::Mouse::Button b) {
            return (b == sf::Mouse::Left && m_left) || (b == sf::Mouse::Right && m_right);
        };
        // The pointer is the bench's, but it goes through the system's conversion from screen
        // to window pixels (the screen's one sample of the system's pointer a frame), as the
        // game's does.
        m_origin = sf::Mouse::getPosition() - sf::Mouse::getPosition(m_window);
        seams.mouse.cursor = [this] {
            return m_origin + m_pointer;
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
    static constexpr const char* kLargeMapName = "bench/large_map.xml";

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
