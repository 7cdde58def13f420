#pragma once

#include "support/guidefaults.hpp"
#include "support/logcapture.hpp"
#include "support/pixels.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/cenginegui.hpp"
#include "vek/wrp/keyboard.hpp"
#include "zelmo/game/gameform.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelmo::test {

// A tile of the game's map beside the route's first stretch, where a tower can stand.
inline const sf::Vector2i kBesideRoute(3, 1);

// The built data package: the game's map, pictures and font.
inline std::string builtPackage()
{
    return std::string(ZELMO_BINARY_DIR) + "/zelmo.dat";
}

// A map whose route has no start tile: a wave releases nobody and ends once its releases have
// fallen due, with the lives untouched.
inline const char* const kNoStartMap = R"(<?xml version="1.0"?>
<VEK24HZELMOMap width="4" height="2">
  <types>
    <def id="." tex_x="0" passable="1"/>
    <def id="E" tex_x="4" passable="1" end="1"/>
    <def id="#" tex_x="2"/>
  </types>
  <map>
..E#
####
</map>
</VEK24HZELMOMap>
)";

// A route of three tiles: the first wave's enemies reach the end within seconds.
inline const char* const kShortRouteMap = R"(<?xml version="1.0"?>
<VEK24HZELMOMap width="4" height="2">
  <types>
    <def id="S" tex_x="3" passable="1" start="1"/>
    <def id="-" tex_x="2" passable="1"/>
    <def id="E" tex_x="4" passable="1" end="1"/>
    <def id="." tex_x="0"/>
  </types>
  <map>
S-E.
....
</map>
</VEK24HZELMOMap>
)";

// The game screen on a real 1280 x 768 window with the game's data, driven frame by frame
// from the test: the pointer, its buttons, the mouse clock, the Shift keys and the ticks are
// the test's. No update thread runs; tick() plays one tick of the timer.
class ScreenTest : public testing::Test
{
protected:
    using Resources = vek::core::WeakSingleton<vek::cmn::ResManager>;

    void SetUp() override { startScreen(true); }

    void TearDown() override
    {
        m_form.reset();
        vek::wrp::Keyboard::instance().setKeyPoll(nullptr);
    }

    // Builds the screen and shows it; withPackage false leaves the resource manager empty. A
    // map file given here is the game's map instead of the package's. With updateThread the
    // screen runs its own update thread, as in the game, instead of the test's tick().
    void startScreen(bool withPackage, const std::string& mapXml = std::string(), bool updateThread = false)
    {
        m_resources->registerExtension<sf::Font>("TTF", {});
        m_resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{});
        m_resources->registerExtension<zelmo::cmn::Map>("XML", {});
        m_resources->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
        m_resources->registerExtension<vek::cmn::MessageCatalog>("MO", {});
        if (!mapXml.empty()) {
            ASSERT_TRUE(m_resources->loadFromMemory<zelmo::cmn::Map>(
                zelmo::cmn::Game::kMapPath, std::vector<char>(mapXml.begin(), mapXml.end())));
        }
        if (withPackage) {
            m_resources->loadPackage(builtPackage());
        }
        makeForm(updateThread);
    }

    // A new screen on the resources already loaded (the old one goes first), shown; adjust, when
    // given, changes the screen's seams before it is made.
    void makeForm(bool updateThread = false, const std::function<void(GameForm::Seams&)>& adjust = {})
    {
        m_form.reset();
        vek::wrp::Keyboard::instance().setKeyPoll([this](int key) {
            return m_shift && (key == vek::wrp::Keyboard::kLShift || key == vek::wrp::Keyboard::kRShift);
        });
        GameForm::Seams seams;
        seams.updateThread = updateThread;
        seams.profilePath = m_profilePath;
        seams.mouse.isButtonPressed = [this](sf::Mouse::Button b) {
            return (b == sf::Mouse::Left && m_left) || (b == sf::Mouse::Right && m_right);
        };
        seams.mouse.clock = [this] {
            return m_micros;
        };
        seams.mouse.cursor = [this] {
            return m_pointer;
        };
        seams.mouse.screenToClient = [](const sf::Vector2i& p) {
            return p;
        };
        if (adjust) {
            adjust(seams);
        }
        m_form = std::make_unique<GameForm>(&m_gui, seams);
        m_form->onShow();
    }

    // One frame as the frame loop runs it, 20 ms after the previous one.
    void frame()
    {
        m_micros += 20000;
        m_form->onFrameBegin();
        m_form->onFrameEnd();
        m_form->render(m_window);
    }

    void moveTo(int x, int y)
    {
        m_pointer = sf::Vector2i(x, y);
        frame();
    }

    // A press and, a frame later, a release of the button over (x, y), with the window's
    // events, as a person's click arrives.
    void click(int x, int y, sf::Mouse::Button button = sf::Mouse::Left)
    {
        moveTo(x, y);
        setButton(button, true);
        frame();
        setButton(button, false);
        frame();
    }

    void clickTile(int tx, int ty, sf::Mouse::Button button = sf::Mouse::Left)
    {
        click(tx * zelmo::cmn::kTileSize + 24, ty * zelmo::cmn::kTileSize + 24, button);
    }

    // Buys a tower of the shop row on the tile, as the player does.
    void buyTower(std::size_t row, sf::Vector2i tile)
    {
        clickControl(*shopEntry(row).button());
        clickTile(tile.x, tile.y);
    }

    // Clicks the middle of a control.
    void clickControl(const vek::gui::TControl& control)
    {
        const sf::FloatRect r = control.getRect();
        click(static_cast<int>(r.left + r.width / 2), static_cast<int>(r.top + r.height / 2));
    }

    void setButton(sf::Mouse::Button button, bool down)
    {
        (button == sf::Mouse::Left ? m_left : m_right) = down;
        sf::Event event;
        event.type = down ? sf::Event::MouseButtonPressed : sf::Event::MouseButtonReleased;
        event.mouseButton.button = button;
        event.mouseButton.x = m_pointer.x;
        event.mouseButton.y = m_pointer.y;
        m_form->onEvent(event);
    }

    // A key's press and release as the window reports them, with the modifier flags given.
    void key(sf::Keyboard::Key code, bool control = false, bool alt = false)
    {
        keyDown(code, control, alt);
        keyUp(code);
    }

    void keyDown(sf::Keyboard::Key code, bool control = false, bool alt = false)
    {
        sf::Event event;
        event.type = sf::Event::KeyPressed;
        event.key = sf::Event::KeyEvent{code, alt, control, false, false};
        m_form->onEvent(event);
    }

    void keyUp(sf::Keyboard::Key code)
    {
        sf::Event event;
        event.type = sf::Event::KeyReleased;
        event.key = sf::Event::KeyEvent{code, false, false, false, false};
        m_form->onEvent(event);
    }

    // The window's focus event alone, and with the frame that takes it in.
    void focusEvent(bool gained)
    {
        sf::Event event;
        event.type = gained ? sf::Event::GainedFocus : sf::Event::LostFocus;
        m_form->onEvent(event);
    }

    void focus(bool gained)
    {
        focusEvent(gained);
        frame();
    }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            m_form->onTick(0);
        }
    }

    // Ticks until the condition holds; false when it did not within the limit.
    template <typename Condition>
    bool tickUntil(Condition condition, int limit = 100000)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return true;
            }
            tick();
        }
        return condition();
    }

    // Waits for the record writes the screen has asked for so far: they run on a thread of
    // their own.
    void waitForRecord() { m_form->record().waitForWrites(); }

    const zelmo::cmn::Game& game() const { return m_form->game(); }
    zelmo::cmn::Map& map() const { return *m_form->game().map(); }

    // The shop entry of the given row of the shop table.
    const DynamicButton& shopEntry(std::size_t row) const
    {
        auto it = m_form->shopButtons().begin();
        std::advance(it, static_cast<std::ptrdiff_t>(row));
        return *it;
    }

    LogCapture m_log;
    Resources::Ptr m_resources{vek::core::acquire};
    GuiDefaultsGuard m_defaults;
    sf::RenderWindow m_window{sf::VideoMode(1280, 768), "game screen test", sf::Style::Titlebar};
    vek::gui::CEngineGUI m_gui{&m_window};
    sf::Vector2i m_pointer{-100, -100};
    bool m_left = false;
    bool m_right = false;
    bool m_shift = false;
    std::int64_t m_micros = 1000000;
    // The screen's record file; empty (the default) keeps no file.
    std::string m_profilePath;
    std::unique_ptr<GameForm> m_form;
};

}  // namespace zelmo::test
