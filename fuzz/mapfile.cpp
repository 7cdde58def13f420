// Map files from bytes: whatever the file holds, the loader returns a result. A map that loads
// is consistent: every start and end tile lies on the grid, the route from every start tile
// stays on walkable tiles and ends, and the map answers every query inside and just outside its
// grid. The diagnostics of the same bytes agree with the loader: errors exactly when it refuses.
#include "fuzzsupport.hpp"

#include "zelmo/libzelmo-common/map.hpp"
#include "zelmo/libzelmo-common/mapdiagnostics.hpp"

#include <algorithm>
#include <string>

#include <cstddef>
#include <cstdint>

namespace {

bool onGrid(const zelmo::cmn::Map& map, int x, int y)
{
    return x >= 0 && y >= 0 && x < map.width() && y < map.height();
}

void checkRoutes(const zelmo::cmn::Map& map)
{
    using zelmo::fuzz::check;
    // Later routes overwrite earlier ones, so a walk can switch routes, but only to later ones:
    // it ends within one grid's worth of steps per start tile.
    const std::size_t limit = (map.starts().size() + 1) * static_cast<std::size_t>(map.width()) *
                              static_cast<std::size_t>(map.height());
    for (const sf::Vector2u& start : map.starts()) {
        int x = static_cast<int>(start.x);
        int y = static_cast<int>(start.y);
        std::size_t steps = 0;
        for (sf::Vector2i d = map.direction(x, y); d != sf::Vector2i(0, 0); d = map.direction(x, y)) {
            check(d.x * d.y == 0 && d.x >= -1 && d.x <= 1 && d.y >= -1 && d.y <= 1,
                  "a route step is not a step to a neighbour");
            x += d.x;
            y += d.y;
            check(onGrid(map, x, y), "a route leaves the grid");
            check(map.extension(x, y)->isPassable(), "a route crosses an impassable tile");
            check(++steps <= limit, "a route runs in a circle");
        }
    }
}

void checkDiagnostics(const std::uint8_t* data, std::size_t size, bool loaded)
{
    using zelmo::cmn::MapDiagnostic;
    using zelmo::fuzz::check;
    zelmo::cmn::MapDiagnostics diagnostics(18);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check(diagnostics.check(bytes) == loaded, "the diagnostics and the loader disagree on a map");
    const auto& found = diagnostics.diagnostics();
    const bool errors = std::any_of(found.begin(), found.end(), [](const MapDiagnostic& d) {
        return d.severity == MapDiagnostic::Severity::Error;
    });
    check(errors != loaded, "a refused map without an error, or an accepted one with one");
    for (const MapDiagnostic& d : found) {
        check(d.line >= 0 && d.column >= 0 && !d.message.empty(), "a finding without a place or a text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelmo::fuzz::check;
    zelmo::cmn::Map map;
    const bool loaded = map.loadFromMemory(data, size);
    checkDiagnostics(data, size, loaded);
    if (!loaded) {
        check(map.width() == 0 && map.starts().empty() && map.ends().empty(),
              "a failed load left a map behind");
        return 0;
    }
    check(map.width() > 0 && map.height() > 0, "a loaded map is empty");
    check(map.width() <= zelmo::cmn::Map::kMaxSide && map.height() <= zelmo::cmn::Map::kMaxSide,
          "a loaded map is larger than allowed");
    for (const sf::Vector2u& tile : map.starts()) {
        check(onGrid(map, static_cast<int>(tile.x), static_cast<int>(tile.y)),
              "a start tile is off the grid");
    }
    for (const sf::Vector2u& tile : map.ends()) {
        check(onGrid(map, static_cast<int>(tile.x), static_cast<int>(tile.y)), "an end tile is off the grid");
    }
    checkRoutes(map);
    for (int x = -1; x <= map.width(); ++x) {
        for (int y = -1; y <= map.height(); y += map.height() > 8 ? map.height() / 4 : 1) {
            map.direction(x, y);
            map.canBuildTower(x, y);
            check(!map.towerAtTile(x, y), "a freshly loaded map has a tower");
        }
    }
    map.pixelToTile(map.width() * zelmo::cmn::kTileSize - 1, map.height() * zelmo::cmn::kTileSize - 1);
    map.towerAt(static_cast<float>(size), 1.0f);
    return 0;
}
