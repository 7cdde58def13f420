#include "simulation.hpp"

#include "mapcheck.hpp"
#include "placement.hpp"

#include "vek/common/archive.hpp"
#include "vek/common/loggersettings.hpp"
#include "vek/common/messagecatalog.hpp"
#include "vek/common/resmanager.hpp"
#include "vek/common/sfmusicbuffer.hpp"
#include "vek/common/wholefile.hpp"
#include "vek/core/weaksingleton.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"
#include "zelmo/libzelmo-common/mapdiagnostics.hpp"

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

// Puts the map file's text into the cache under the game's map name, ahead of the package's map.
bool preloadMap(ResManager& manager, const std::string& path, const std::string& text)
{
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

// Why the game found no map in the package, from what reading the map member gave.
std::string packageMapProblem(const std::string& package, vek::cmn::Archive::Error member)
{
    const std::string map = "map " + std::string(Game::kMapPath) + " in package " + package;
    switch (member) {
    case vek::cmn::Archive::Error::NoSuchMember:
        return "no " + map;
    case vek::cmn::Archive::Error::None:
        return map + " is not a valid map file";
    default:
        return map + " is damaged: " + vek::cmn::Archive::describe(member);
    }
}

std::shared_ptr<zelmo::cmn::Tower> towerOn(const Game& game, int x, int y)
{
    std::shared_ptr<zelmo::cmn::Tower> tower = game.map()->towerAtTile(x, y);
    // A sold tower stays on its tile until the next step but is no longer the player's.
    return tower && !tower->isSold() ? tower : nullptr;
}

// Why the game refused a build, in the order in which it checks: the price, then the tile.
const char* buildRefusal(const Game& game, const zelmo::cmn::TowerKind& kind, int x, int y)
{
    if (kind.price < 0 || static_cast<std::uint64_t>(kind.price) > game.cash()) {
        return "no_cash";
    }
    const zelmo::cmn::TileExtension* tile = game.map()->extension(x, y);
    if (!tile) {
        return "off_map";
    }
    return tile->isPassable() ? "road" : "occupied";
}

// Puts the tile a "best N" build or a "built N" action means into x and y; false, with the
// tile (-1, -1), when there is none.
bool resolveTile(const Game& game, PlanAction& action, const std::vector<sf::Vector2u>& built)
{
    sf::Vector2u tile;
    if (action.best > 0) {
        const auto kind = static_cast<std::size_t>(action.kind);
        if (kind >= game.towerKinds().size()) {
            return true;
        }
        const std::vector<sf::Vector2u> tiles = bestTiles(*game.map(), game.towerKinds()[kind].range);
        if (static_cast<std::size_t>(action.best) > tiles.size()) {
            action.x = action.y = -1;
            return false;
        }
        tile = tiles[static_cast<std::size_t>(action.best) - 1];
    } else if (action.built > 0) {
        if (static_cast<std::size_t>(action.built) > built.size()) {
            action.x = action.y = -1;
            return false;
        }
        tile = built[static_cast<std::size_t>(action.built) - 1];
    } else {
        return true;
    }
    action.x = static_cast<int>(tile.x);
    action.y = static_cast<int>(tile.y);
    return true;
}

// Runs one action as the game screen does and returns its JSON line; a refused action names
// its reason last. Successful builds are added to built.
std::string perform(Game& game, PlanAction action, std::vector<sf::Vector2u>& built)
{
    bool ok = false;
    const char* reason = "";
    const bool resolved = resolveTile(game, action, built);
    const bool onMap = game.map()->extension(action.x, action.y) != nullptr;
    switch (resolved ? action.verb : PlanAction::Verb::Unresolved) {
    case PlanAction::Verb::Unresolved:
        reason = action.best > 0 ? "no_tile" : "no_tower";
        break;
    case PlanAction::Verb::Build: {
        const auto& kinds = game.towerKinds();
        if (static_cast<std::size_t>(action.kind) >= kinds.size()) {
            reason = "no_kind";
            break;
        }
        const zelmo::cmn::TowerKind& kind = kinds[static_cast<std::size_t>(action.kind)];
        reason = buildRefusal(game, kind, action.x, action.y);
        ok = game.buildTower(kind, action.x, action.y);
        if (ok) {
            built.emplace_back(static_cast<unsigned>(action.x), static_cast<unsigned>(action.y));
        }
        break;
    }
    case PlanAction::Verb::Upgrade:
        reason = onMap ? "no_tower" : "off_map";
        if (auto tower = towerOn(game, action.x, action.y)) {
            reason = "no_cash";
            ok = game.upgradeTower(tower);
        }
        break;
    case PlanAction::Verb::Sell:
        reason = onMap ? "no_tower" : "off_map";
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
    char why[48] = "";
    if (!ok) {
        std::snprintf(why, sizeof why, ",\"reason\":\"%s\"", reason);
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"event\":\"action\",\"wave\":%d,\"action\":\"%s\",%s\"x\":%d,\"y\":%d,\"ok\":%s,"
                  "\"cash\":%" PRIu64 "%s}\n",
                  action.wave, verbName(action.verb), kind, action.x, action.y, ok ? "true" : "false",
                  game.cash(), why);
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
    std::vector<sf::Vector2u> built;
    for (int wave = 1; wave <= waves; ++wave) {
        std::string actions;
        for (const PlanAction& action : plan) {
            if (action.wave == wave) {
                actions += perform(game, action, built);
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
    // The package loader only logs why a package cannot be used; the tool says it plainly and
    // stops before anything is loaded.
    int columns = 0;
    // Whether the package's map member can be read, to say why the game finds no map.
    vek::cmn::Archive::Error mapMember = vek::cmn::Archive::Error::None;
    {
        vek::cmn::Archive archive;
        if (!archive.openExisting(settings.package, true)) {
            printError("cannot read package " + settings.package + ": " +
                       vek::cmn::Archive::describe(archive.lastError()));
            return kError;
        }
        columns = tilesetColumns(archive);
        std::vector<char> bytes;
        if (!archive.get(Game::kMapPath, bytes)) {
            mapMember = archive.lastError();
        }
    }
    // The map is checked before the resource manager exists: the check loads the map once more,
    // and without a manager that load asks for no picture.
    std::string mapText;
    if (!settings.map.empty()) {
        if (!vek::cmn::readWholeFile(settings.map, mapText, Map::kMaxFileBytes + 1)) {
            printError("cannot read map " + settings.map);
            return kError;
        }
        zelmo::cmn::MapDiagnostics diagnostics(columns);
        if (!diagnostics.check(mapText)) {
            printError("map " + settings.map + " is not a valid map file");
            std::fputs(diagnostics.report(settings.map).c_str(), stderr);
            return kError;
        }
        std::fputs(diagnostics.report(settings.map).c_str(), stderr);
    }

    vek::core::WeakSingleton<vek::cmn::LoggerSettings>::Ptr logSettings(vek::core::acquire);
    quietLog(*logSettings);
    vek::core::WeakSingleton<ResManager>::Ptr manager(vek::core::acquire);
    manager->registerExtension<sf::Font>("TTF", {});
    manager->registerExtension<sf::Texture>("PNG", {false, false, false});
    manager->registerExtension<Map>("XML", {});
    manager->registerExtension<vek::cmn::SfMusicBuffer>("OGG", {});
    manager->registerExtension<vek::cmn::MessageCatalog>("MO", {});
    if (!settings.map.empty() && !preloadMap(*manager, settings.map, mapText)) {
        return kError;
    }
    manager->loadPackage(settings.package);

    Game game;
    if (!game.newGame()) {
        printError(settings.map.empty() ? packageMapProblem(settings.package, mapMember)
                                        : "map " + settings.map + " could not be used");
        return kError;
    }
    return play(game, plan, settings.waves) ? kOk : kError;
}

}  // namespace zelmosim
