/*
 * Ranks every tile a tower can be built on by how much of the route it covers. The route is walked
 * once from the first start tile, then each buildable tile is scored against it and the list is
 * sorted. Without a start tile all scores are 0 and only the position decides.
 */
#include "placement.hpp"

#include "zelmo/libzelmo-common/map.hpp"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace zelmosim {

std::vector<sf::Vector2u> bestTiles(const zelmo::cmn::Map& map, int range)
{
    std::vector<sf::Vector2u> route;
    if (!map.starts().empty()) {
        route = map.walk(map.starts().front());
    }
    struct Candidate
    {
        int covered;
        sf::Vector2u tile;
    };
    std::vector<Candidate> candidates;
    // Squares are compared, which needs no root, in 64 bits so that large ranges cannot overflow.
    // With 48 px tiles and range 100, two columns away counts (9216 <= 10000).
    const std::int64_t reach = static_cast<std::int64_t>(range) * range;
    for (int x = 0; x < map.width(); ++x) {
        for (int y = 0; y < map.height(); ++y) {
            if (!map.canBuildTower(x, y)) {
                continue;
            }
            int covered = 0;
            for (const sf::Vector2u& r : route) {
                const std::int64_t dx = (static_cast<std::int64_t>(r.x) - x) * zelmo::cmn::kTileSize;
                const std::int64_t dy = (static_cast<std::int64_t>(r.y) - y) * zelmo::cmn::kTileSize;
                covered += dx * dx + dy * dy <= reach ? 1 : 0;
            }
            candidates.push_back({covered, sf::Vector2u(static_cast<unsigned>(x), static_cast<unsigned>(y))});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Negating the score puts the highest first. No two tiles share a position, so the order
        // is fully determined.
        return std::make_tuple(-a.covered, a.tile.y, a.tile.x) <
               std::make_tuple(-b.covered, b.tile.y, b.tile.x);
    });
    std::vector<sf::Vector2u> tiles;
    tiles.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        tiles.push_back(c.tile);
    }
    return tiles;
}

}  // namespace zelmosim
