// The map loader on arbitrary bytes. A map that loads must be consistent: every start and end
// tile lies on the grid, and the route from every start tile stays on walkable tiles and ends.
#include "fuzzsupport.hpp"

#include "zelmo/libzelmo-common/map.hpp"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelmo::fuzz::check;
    zelmo::cmn::Map map;
    if (!map.loadFromMemory(data, size)) {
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
    return 0;
}
