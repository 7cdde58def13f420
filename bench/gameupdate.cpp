// One step of the game rules on a full screen map (22 x 15 tiles): towers of all four kinds and
// a crowd of enemies spread along the route.
#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using zelmo::cmn::Enemy;
using zelmo::cmn::Game;
using zelmo::cmn::Map;

// 22 x 15 tiles, a road winding from the start (S) to the end (E).
const char* const kRows[] = {
    "......................",  //
    "S-----------------7...",  //
    "..................|...",  //
    "..r---------------J...",  //
    "..|...................",  //
    "..L---------------7...",  //
    "..................|...",  //
    "..r---------------J...",  //
    "..|...................",  //
    "..L---------------7...",  //
    "..................|...",  //
    "..r---------------J...",  //
    "..|...................",  //
    "..L------------------E",  //
    "......................",  //
};

std::shared_ptr<Map> makeMap()
{
    std::string text = R"(<VEK24HZELMOMap width="22" height="15"><types>
<def id="." tex_x="0"/><def id="S" tex_x="3" passable="1" start="1"/><def id="E" tex_x="4" passable="1" end="1"/>
<def id="-" passable="1"/><def id="|" passable="1"/><def id="r" passable="1"/><def id="7" passable="1"/>
<def id="L" passable="1"/><def id="J" passable="1"/></types><map>
)";
    for (const char* row : kRows) {
        text += row;
        text += '\n';
    }
    text += "</map></VEK24HZELMOMap>\n";
    auto map = std::make_shared<Map>();
    if (!map->loadFromMemory(text.data(), text.size())) {
        std::fprintf(stderr, "benchmark map did not load\n");
        return nullptr;
    }
    return map;
}

// The tile centres of the route from the first start tile, in walking order.
std::vector<sf::Vector2f> routeCentres(const Map& map)
{
    std::vector<sf::Vector2f> centres;
    sf::Vector2i at(static_cast<int>(map.starts()[0].x), static_cast<int>(map.starts()[0].y));
    for (int guard = 0; guard < 1000; ++guard) {
        centres.emplace_back(zelmo::cmn::tileCentre(at.x), zelmo::cmn::tileCentre(at.y));
        const sf::Vector2i d = map.direction(at.x, at.y);
        if (d == sf::Vector2i(0, 0)) {
            break;
        }
        at += d;
    }
    return centres;
}

struct World
{
    Game game;
    std::vector<sf::Vector2f> route;
    std::mt19937 random{12345};
};

void addEnemy(World& world)
{
    // Anywhere on the route but its last tile, as if it had walked there from the start.
    const std::size_t index = world.random() % (world.route.size() - 1);
    auto enemy = std::make_shared<Enemy>();
    enemy->setHp(4000);
    enemy->setMaxHp(4000);
    enemy->setSpeed(index % 2 ? 120.0f : 100.0f);
    enemy->setReward(1);
    world.game.addEnemy(enemy);
    enemy->setPosition(world.route[index].x, world.route[index].y);
    enemy->setDistance(48.0 * static_cast<double>(index));
}

std::unique_ptr<World> makeWorld(int towers, std::size_t enemies)
{
    auto world = std::make_unique<World>();
    const auto map = makeMap();
    if (!map || !world->game.newGame(vek::core::CheckedPtr<Map>(map))) {
        return nullptr;
    }
    world->route = routeCentres(*map);
    // Towers of the four kinds on the grass, nearest the road first.
    int placed = 0;
    for (int reach = 1; reach <= 3 && placed < towers; ++reach) {
        for (int x = 0; x < map->width() && placed < towers; ++x) {
            for (int y = 0; y < map->height() && placed < towers; ++y) {
                bool near = false;
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    for (int dy = -reach; dy <= reach && !near; ++dy) {
                        const auto* tile = map->extension(x + dx, y + dy);
                        near = tile && tile->isPassable();
                    }
                }
                if (near &&
                    map->placeTower(x, y, world->game.createTower(placed % zelmo::cmn::TowerKind::kCount))) {
                    ++placed;
                }
            }
        }
    }
    if (placed != towers) {
        std::fprintf(stderr, "only %d towers placed\n", placed);
        return nullptr;
    }
    for (std::size_t i = 0; i < enemies; ++i) {
        addEnemy(*world);
    }
    return world;
}

void BM_GameUpdate(benchmark::State& state)
{
    const auto towers = static_cast<int>(state.range(0));
    const auto enemies = static_cast<std::size_t>(state.range(1));
    const auto world = makeWorld(towers, enemies);
    if (!world) {
        state.SkipWithError("could not build the world");
        return;
    }
    // Warm up so that towers hold targets and timers are spread as in play.
    for (int i = 0; i < 120; ++i) {
        world->game.update(zelmo::cmn::Game::kStep);
        while (world->game.enemies().size() < enemies) {
            addEnemy(*world);
        }
    }
    std::size_t total = 0;
    const std::uint64_t cashBefore = world->game.cash();
    for (auto _ : state) {
        world->game.update(zelmo::cmn::Game::kStep);
        total += world->game.enemies().size();
        // Keep the crowd near its size without timing the refill on every step.
        if (world->game.enemies().size() + 8 <= enemies) {
            state.PauseTiming();
            while (world->game.enemies().size() < enemies) {
                addEnemy(*world);
            }
            state.ResumeTiming();
        }
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["enemies"] = benchmark::Counter(static_cast<double>(total) / steps);
    // Cash paid per step: every kill pays 1, so this is the kill rate.
    state.counters["kills"] =
        benchmark::Counter(static_cast<double>(world->game.cash() - cashBefore) / steps);
}

}  // namespace

// towers, enemies: the figures at 150 x 300 and 150 x 600, and smaller products to show how the
// step grows with towers x enemies.
BENCHMARK(BM_GameUpdate)
    ->Args({150, 300})
    ->Args({150, 600})
    ->Args({75, 300})
    ->Args({150, 150})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
