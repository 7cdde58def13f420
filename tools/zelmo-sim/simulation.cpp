#include "simulation.hpp"

#include "vek/common/archive.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/wholefile.hpp"
#include "vek/core/weaksingleton.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <SFML/System/Err.hpp>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace zelmosim {

namespace {

using vek::cmn::ResManager;
using zelmo::cmn::Game;
using zelmo::cmn::Map;

// A wave ends on its own (enemies without a route arrive at once); this bound only stops a
// broken rule from hanging the tool: a minute to release the wave plus four seconds per tile,
// four times what the slowest enemy needs to cross one.
const std::uint64_t kBaseSteps = 60 * Game::kStepsPerSecond;
const std::uint64_t kStepsPerTile = 4 * Game::kStepsPerSecond;

// Says on standard error why the run cannot go on; the caller returns the failure.
void printError(const std::string& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "zelmo-sim: %s\n", message.c_str());
}

// Log lines on standard error, warnings and errors only; no log files.
void quietLog(vek::cmn::LoggerSettings& settings)
{
    settings.setFileLogging(false);
    settings.setConsole([](const std::string& line) {
        if (line.find("[INFO, ") == std::string::npos) {
            std::fprintf(stderr, "%s\n", line.c_str());
            std::fflush(stderr);
        }
    });
}

// Puts the map file into the cache under the game's map name, ahead of the package's map.
bool preloadMap(ResManager& manager, const std::string& path)
{
    std::string text;
    if (!vek::cmn::readWholeFile(path, text, Map::kMaxFileBytes + 1)) {
        printError("cannot read map " + path);
        return false;
    }
    // The map asks for its tileset, which only the package brings; the simulation draws
    // nothing, so SFML's complaint about the missing picture is kept off the console.
    std::streambuf* const errors = sf::err().rdbuf(nullptr);
    const bool loaded =
        manager.loadFromMemory<Map>(Game::kMapPath, std::vector<char>(text.begin(), text.end()));
    sf::err().rdbuf(errors);
    if (!loaded) {
        printError("map " + path + " is not a valid map file");
        return false;
    }
    return true;
}

std::shared_ptr<zelmo::cmn::Tower> towerOn(const Game& game, int x, int y)
{
    std::shared_ptr<zelmo::cmn::Tower> tower = game.map()->towerAtTile(x, y);
    // A sold tower stays on its tile until the next step but is no longer the player's.
    return tower && !tower->isSold() ? tower : nullptr;
}

// Runs one action as the game screen does and returns its JSON line.
std::string perform(Game& game, const PlanAction& action)
{
    bool ok = false;
    switch (action.verb) {
    case PlanAction::Verb::Build:
        ok = static_cast<std::size_t>(action.kind) < game.towerKinds().size() &&
             game.buildTower(game.towerKinds()[static_cast<std::size_t>(action.kind)], action.x, action.y);
        break;
    case PlanAction::Verb::Upgrade:
        if (auto tower = towerOn(game, action.x, action.y)) {
            ok = game.upgradeTower(tower);
        }
        break;
    case PlanAction::Verb::Sell:
        if (auto tower = towerOn(game, action.x, action.y)) {
            game.sellTower(tower);
            ok = true;
        }
        break;
    }
    char kind[32] = "";
    if (action.verb == PlanAction::Verb::Build) {
        std::snprintf(kind, sizeof kind, "\"kind\":%d,", action.kind);
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"event\":\"action\",\"wave\":%d,\"action\":\"%s\",%s\"x\":%d,\"y\":%d,\"ok\":%s,"
                  "\"cash\":%" PRIu64 "}\n",
                  action.wave, verbName(action.verb), kind, action.x, action.y, ok ? "true" : "false",
                  game.cash());
    return line;
}

std::int64_t totalKills(const Game& game)
{
    const Map& map = *game.map();
    std::int64_t kills = 0;
    for (int x = 0; x < map.width(); ++x) {
        for (int y = 0; y < map.height(); ++y) {
            if (auto tower = map.towerAtTile(x, y)) {
                kills += tower->kills();
            }
        }
    }
    return kills;
}

// Plays the waves; false when a wave did not end within the bound.
bool play(Game& game, const std::vector<PlanAction>& plan, int waves)
{
    const Map& map = *game.map();
    const std::uint64_t stepLimit = kBaseSteps + kStepsPerTile * static_cast<std::uint64_t>(map.width()) *
                                                     static_cast<std::uint64_t>(map.height());
    int played = 0;
    for (int wave = 1; wave <= waves; ++wave) {
        std::string actions;
        for (const PlanAction& action : plan) {
            if (action.wave == wave) {
                actions += perform(game, action);
            }
        }
        // The game prints the wave's "New wave" line here; it heads the wave's lines.
        game.nextWave();
        std::fputs(actions.c_str(), stdout);

        std::uint64_t steps = 0;
        while (!game.canStartWave() && !game.isGameOver()) {
            if (steps == stepLimit) {
                printError("wave " + std::to_string(wave) + " did not end within " +
                           std::to_string(stepLimit) + " steps");
                return false;
            }
            game.update(Game::kStep);
            ++steps;
        }
        played = wave;
        std::printf("{\"event\":\"wave\",\"wave\":%d,\"steps\":%" PRIu64 ",\"lives\":%" PRId32
                    ",\"cash\":%" PRIu64 ",\"kills\":%" PRId64 "}\n",
                    wave, steps, game.lives(), game.cash(), totalKills(game));
        std::fflush(stdout);
        if (game.isGameOver()) {
            break;
        }
    }
    std::printf("{\"event\":\"end\",\"waves\":%d,\"lives\":%" PRId32 ",\"cash\":%" PRIu64 "}\n", played,
                game.lives(), game.cash());
    std::fflush(stdout);
    return true;
}

}  // namespace

int simulate(const Settings& settings, const std::vector<PlanAction>& plan)
{
    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr logSettings(vek::core::acquire);
    quietLog(*logSettings);
    vek::core::WeakSingleton<ResManager>::Ptr manager(vek::core::acquire);
    manager->registerExtension<sf::Font>("TTF", {});
    manager->registerExtension<sf::Texture>("PNG", {false, false, false});
    manager->registerExtension<Map>("XML", {});

    // The package loader creates a missing package as an empty one and only logs its failures;
    // the tool must never create one and says plainly why a package cannot be used.
    {
        vek::cmn::Archive archive;
        if (!archive.openExisting(settings.package, true)) {
            printError("cannot read package " + settings.package + ": " +
                       vek::cmn::Archive::describe(archive.lastError()));
            return kError;
        }
    }
    if (!settings.map.empty() && !preloadMap(*manager, settings.map)) {
        return kError;
    }
    manager->loadPackage(settings.package);

    Game game;
    if (!game.newGame()) {
        printError(settings.map.empty()
                       ? "no map " + std::string(Game::kMapPath) + " in package " + settings.package
                       : "map " + settings.map + " could not be used");
        return kError;
    }
    return play(game, plan, settings.waves) ? kOk : kError;
}

}  // namespace zelmosim
