// zelmo-mapshot OUT.png: a picture of the whole map in play, drawn by the game's own drawing
// code: a few towers of every kind and the first four waves, one of each enemy kind, on the
// route. Run it where the game runs (beside zelmo.dat), under a display.
#include "vek/common/archive.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/optionparser.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/core/weaksingleton.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/guidefaults.hpp"
#include "vek/wrp/display.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <cstdio>
#include <string>

namespace {

const char* const kUsageText =
    "usage: zelmo-mapshot OUT.png\n"
    "\n"
    "Draws the whole map in play with the game's own drawing code: a few towers of every kind and\n"
    "the first four waves on the route. Reads zelmo.dat in the current directory, as the game\n"
    "does, and needs an X display.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 success, 1 error, 2 wrong usage.\n";

const char* const kPackage = "zelmo.dat";

// Tower kind, tile and upgrades: one of each kind beside the route, some of them upgraded so
// that their level labels differ.
using zelmo::cmn::TowerKind;
const struct
{
    int kind, x, y, upgrades;
} kTowers[] = {
    {TowerKind::kBasicLaser, 5, 3, 0},   {TowerKind::kChainLaser, 9, 2, 1},
    {TowerKind::kSlow, 16, 3, 0},        {TowerKind::kSplash, 10, 7, 2},
    {TowerKind::kBasicLaser, 14, 10, 3}, {TowerKind::kChainLaser, 8, 12, 0},
};

// The four waves, one of each enemy kind, start this many seconds apart: late enough that
// each kind has a stretch of the route mostly to itself, early enough that the first is still
// on it. The towers are built a second before the picture is taken, so that they are firing
// but have not yet thinned the waves out.
const float kWaveGap = 11.0f;
const float kBeforeTowers = 5.0f;
const float kTowersFiring = 1.0f;

void steps(zelmo::cmn::Game& game, float seconds)
{
    for (int i = 0; i < static_cast<int>(seconds * zelmo::cmn::Game::kStepsPerSecond); ++i) {
        game.update(zelmo::cmn::Game::kStep);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    vek::cmn::OptionParser options("zelmo-mapshot", ZELMO_VERSION, kUsageText, {});
    if (!options.parse(argc, argv)) {
        return options.exitStatus();
    }
    if (options.operands().size() != 1) {
        return options.usageError(options.operands().empty() ? "no picture file given"
                                                             : "too many arguments");
    }
    const std::string output = options.operands()[0];
    const std::string noDisplay = vek::wrp::displayProblem();
    if (!noDisplay.empty()) {
        std::fprintf(stderr, "zelmo-mapshot: %s\n", noDisplay.c_str());
        return 1;
    }
    // The package loader only logs why a package cannot be used; the tool says it plainly and
    // stops before anything is loaded.
    {
        vek::cmn::Archive package;
        if (!package.openExisting(kPackage, true)) {
            std::fprintf(stderr, "zelmo-mapshot: cannot read package %s: %s\n", kPackage,
                         vek::cmn::Archive::describe(package.lastError()));
            return 1;
        }
    }
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr settings(vek::core::acquire);
    settings->setFileLogging(false);
    vek::core::WeakSingleton<vek::cmn::ResManager>::Ptr resources(vek::core::acquire);
    resources->registerExtension<sf::Font>("TTF", {});
    resources->registerExtension<sf::Texture>("PNG", vek::cmn::TextureOptions{});
    resources->registerExtension<zelmo::cmn::Map>("XML", {});
    resources->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
    resources->registerExtension<vek::cmn::MessageCatalog>("MO", {});
    resources->loadPackage(kPackage);
    const vek::core::CheckedPtr<sf::Font> font = resources->get<sf::Font>("zelmo/Font-Face-B.ttf");
    if (font) {
        vek::gui::GuiDefaults::font() = *font;
    }

    int status = 0;
    {
        zelmo::cmn::Game game;
        if (!game.newGame(resources->get<zelmo::cmn::Map>("zelmo/zelmo_map.xml"))) {
            std::fprintf(stderr, "zelmo-mapshot: no map zelmo/zelmo_map.xml in %s\n", kPackage);
            return 1;
        }
        for (int wave = 0; wave < 4; ++wave) {
            game.nextWave();
            steps(game, wave < 3 ? kWaveGap : kBeforeTowers);
        }
        zelmo::cmn::Map& map = *game.map();
        for (const auto& t : kTowers) {
            std::shared_ptr<zelmo::cmn::Tower> tower = game.createTower(t.kind);
            for (int i = 0; i < t.upgrades; ++i) {
                tower->upgrade();
            }
            if (!map.placeTower(t.x, t.y, tower)) {
                std::fprintf(stderr, "zelmo-mapshot: no tower can stand on (%d, %d)\n", t.x, t.y);
                status = 1;
            }
        }
        steps(game, kTowersFiring);

        sf::RenderTexture target;
        const unsigned width = static_cast<unsigned>(map.width() * zelmo::cmn::kTileSize);
        const unsigned height = static_cast<unsigned>(map.height() * zelmo::cmn::kTileSize);
        if (!target.create(width, height)) {
            std::fprintf(stderr, "zelmo-mapshot: cannot draw off screen\n");
            return 1;
        }
        target.clear(sf::Color(119, 119, 119));
        vek::gui::DrawContext context(target);
        game.drawMap(context);
        game.drawTowers(context);
        game.drawEnemies(context);
        game.drawTowerEffects(context);
        target.display();
        if (!target.getTexture().copyToImage().saveToFile(output)) {
            std::fprintf(stderr, "zelmo-mapshot: cannot write %s\n", output.c_str());
            return 1;
        }
        std::printf("%s: %u x %u, %zu enemies, lives %d\n", output.c_str(), width, height,
                    game.enemies().size(), game.lives());
    }
    vek::gui::GuiDefaults::font() = sf::Font();
    return status;
}
