#include "screenfixture.hpp"

#include "support/pixels.hpp"
#include "vek/gui/guidefaults.hpp"
#include "zelmo/game/gamesounds.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using zelmo::test::ScreenTest;

namespace {

// Where the scenes' pictures go when the variable names a folder: a picture of the whole
// screen per scene, to compare two builds byte for byte.
const char* const kSceneFolderVariable = "ZELMO_SCENE_DIR";

using Scenes = std::vector<std::pair<std::string, sf::Image>>;

}  // namespace

// The game as a player sees it (the game's font, its sounds), played from the keyboard and the
// pointer with the test's ticks and clock, so that each scene is the same at every run.
class SceneScreen : public ScreenTest
{
protected:
    void SetUp() override {}

    Scenes play()
    {
        Scenes scenes;
        startScreen(true);
        const vek::core::CheckedPtr<sf::Font> font = m_resources->get<sf::Font>("zelmo/Font-Face-B.ttf");
        EXPECT_TRUE(font);
        if (font) {
            vek::gui::GuiDefaults::font() = *font;
        }
        GameSounds sounds;
        sounds.load();
        m_form->setSounds(&sounds);
        const auto take = [&](const char* name) {
            frame();
            scenes.emplace_back(name, zelmo::test::snapshot(m_window));
        };

        take("first-frame");

        key(sf::Keyboard::Num1);
        clickTile(zelmo::test::kBesideRoute.x, zelmo::test::kBesideRoute.y);
        clickTile(zelmo::test::kBesideRoute.x, zelmo::test::kBesideRoute.y);
        tick(30);
        take("tower-selected");

        key(sf::Keyboard::P);
        take("paused");
        key(sf::Keyboard::P);

        key(sf::Keyboard::M);
        take("muted");
        key(sf::Keyboard::M);

        // Wave after wave, each as soon as the button allows, until the lives are gone.
        for (int i = 0; i < 60 * 60 * 60 && !game().isGameOver(); ++i) {
            if (game().canStartWave()) {
                key(sf::Keyboard::N);
            }
            tick();
        }
        EXPECT_TRUE(game().isGameOver());
        take("game-over");

        m_form.reset();
        return scenes;
    }
};

TEST_F(SceneScreen, TheScriptedScenesLookTheSameAtEveryRun)
{
    const Scenes first = play();
    const Scenes second = play();
    ASSERT_EQ(first.size(), second.size());
    const char* folder = std::getenv(kSceneFolderVariable);
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].first);
        EXPECT_TRUE(zelmo::test::samePixels(first[i].second, second[i].second));
        // Each scene shows something the one before did not.
        if (i > 0) {
            EXPECT_FALSE(zelmo::test::samePixels(first[i].second, first[i - 1].second));
        }
        if (folder && *folder) {
            EXPECT_TRUE(first[i].second.saveToFile(std::string(folder) + "/" + first[i].first + ".png"));
        }
    }
}
