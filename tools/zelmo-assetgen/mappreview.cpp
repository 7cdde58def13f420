/*
 * Checks a map file as the game would, then measures and draws it in one pass. previewMap() reads
 * the text and hands it to the diagnostics; if they accept it, the route from the first start tile
 * is worked out once and shared by the counting and the drawing. That route is empty when no end
 * tile is reached, and both steps cope with this: the ground is still drawn, without towers or
 * enemies, and no building place is counted.
 */
#include "mappreview.hpp"

#include "pixel.hpp"
#include "sheets.hpp"

#include "vek/common/wholefile.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/map.hpp"
#include "zelmo/libzelmo-common/mapdiagnostics.hpp"

#include <vector>

namespace assetgen {

namespace {

using zelmo::cmn::Map;

// Copies a w × h block of src to (dx, dy) in out, leaving out what lies outside either picture.
void blit(sf::Image& out, const sf::Image& src, int sx, int sy, int w, int h, int dx, int dy)
{
    const int ow = static_cast<int>(out.getSize().x);
    const int oh = static_cast<int>(out.getSize().y);
    const int sw = static_cast<int>(src.getSize().x);
    const int sh = static_cast<int>(src.getSize().y);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Tested pixel by pixel because neither getPixel() nor blendPixel() checks its
            // coordinates.
            if (dx + x < 0 || dy + y < 0 || dx + x >= ow || dy + y >= oh || sx + x < 0 || sy + y < 0 ||
                sx + x >= sw || sy + y >= sh) {
                continue;
            }
            // Blended, not copied, so the transparent parts of towers and enemies leave the ground
            // showing.
            blendPixel(out, dx + x, dy + y,
                       src.getPixel(static_cast<unsigned>(sx + x), static_cast<unsigned>(sy + y)));
        }
    }
}

// A tile without an extension counts as impassable, and so as a place to build.
bool passable(const Map& map, int x, int y)
{
    const zelmo::cmn::TileExtension* tile = map.extension(x, y);
    return tile && tile->isPassable();
}

// The walk from the first start tile, as the game's enemies take it; empty when it does not
// end on an end tile.
std::vector<sf::Vector2i> routeOf(const Map& map)
{
    std::vector<sf::Vector2i> route;
    if (map.starts().empty()) {
        return route;
    }
    const std::vector<sf::Vector2u> walked = map.walk(map.starts()[0]);
    bool arrives = false;
    for (const sf::Vector2u& end : map.ends()) {
        // The walk can stop short of an end, so its last tile is compared with all end tiles; an
        // empty walk has no back() to ask.
        arrives = arrives || (!walked.empty() && walked.back() == end);
    }
    if (arrives) {
        for (const sf::Vector2u& t : walked) {
            route.emplace_back(static_cast<int>(t.x), static_cast<int>(t.y));
        }
    }
    return route;
}

// Sorts the tiles in two: a passable one counts if the route misses it, an impassable one if some
// route tile is in reach. It adds to the report's counters, so they must start at zero.
void countPlaces(const Map& map, const std::vector<sf::Vector2i>& route, int reach, MapReport& report)
{
    // One flag per tile, row by row: index = y * width + x.
    std::vector<bool> onRoute(static_cast<std::size_t>(map.width() * map.height()), false);
    for (const sf::Vector2i& t : route) {
        onRoute[static_cast<std::size_t>(t.y * map.width() + t.x)] = true;
    }
    for (int y = 0; y < map.height(); ++y) {
        for (int x = 0; x < map.width(); ++x) {
            if (passable(map, x, y)) {
                report.passableOffRoute += onRoute[static_cast<std::size_t>(y * map.width() + x)] ? 0 : 1;
                continue;
            }
            for (const sf::Vector2i& t : route) {
                const int dx = (t.x - x) * kTileSize;
                const int dy = (t.y - y) * kTileSize;
                // Offsets between tile corners equal those between centres, and comparing squares
                // avoids a root. With a reach of 100, a tile two columns away counts (96² = 9216
                // <= 10000), but one more row away it does not (9216 + 2304 = 11520).
                if (dx * dx + dy * dy <= reach * reach) {
                    ++report.buildableNearRoute;
                    // Stops at the first hit, so a tile near several route tiles counts once.
                    break;
                }
            }
        }
    }
}

// Paints in layers: ground first, then towers, then enemies, since each blit lands on top of what
// is there.
void drawMap(const Map& map, const std::vector<sf::Vector2i>& route, const sf::Image& tileset,
             const sf::Image& enemies, sf::Image& out)
{
    const int width = map.width();
    const int height = map.height();
    out.create(static_cast<unsigned>(width * kTileSize), static_cast<unsigned>(height * kTileSize),
               sf::Color::Black);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int column = map.tile(static_cast<std::size_t>(x), static_cast<std::size_t>(y)).tileX;
            blit(out, tileset, column * kTileSize, 0, kTileSize, kTileSize, x * kTileSize, y * kTileSize);
        }
    }

    // A few towers beside the route and one enemy of each kind walking it.
    const int towerColumns[4] = {kTowerBasicLaser, kTowerChainLaser, kTowerSlow, kTowerSplash};
    const int tiles = static_cast<int>(route.size());
    for (int k = 0; k < 4 && !route.empty(); ++k) {
        // Spreads the towers at 1/9, 3/9, 5/9 and 7/9 of the route: 18 tiles give indices 2, 6, 10
        // and 14.
        const sf::Vector2i t = route[static_cast<std::size_t>((k * 2 + 1) * tiles / 9)];
        for (const sf::Vector2i d :
             {sf::Vector2i(0, 1), sf::Vector2i(0, -1), sf::Vector2i(1, 0), sf::Vector2i(-1, 0)}) {
            const sf::Vector2i b = t + d;
            // The bounds come first, so passable() is not asked about a tile outside the map. If
            // no neighbour qualifies, this tower is left out.
            if (b.x < 0 || b.y < 0 || b.x >= width || b.y >= height || passable(map, b.x, b.y)) {
                continue;
            }
            blit(out, tileset, towerColumns[k] * kTileSize, 0, kTileSize, kTileSize, b.x * kTileSize,
                 b.y * kTileSize);
            break;
        }
    }
    for (int k = 0; k < kEnemyKinds && tiles > 1; ++k) {
        // Scaling by tiles - 1 keeps i + 1 inside the route: the last enemy stands at 8 * (tiles -
        // 1) / 9, which is below tiles - 1. With 19 tiles the indices are 4, 8, 12 and 16.
        const std::size_t i = static_cast<std::size_t>((k * 2 + 2) * (tiles - 1) / 9);
        const sf::Vector2i t = route[i];
        const sf::Vector2i step = route[i + 1] - t;
        // Facing is the column within the enemy's block: 0 up, 1 right, 2 down, 3 left.
        const int facing = step.x > 0 ? 1 : step.x < 0 ? 3 : step.y > 0 ? 2 : 0;
        const int cx = t.x * kTileSize + kTileSize / 2;
        const int cy = t.y * kTileSize + kTileSize / 2;
        // The + 1 skips the empty first row of the block, and k picks a different walking frame
        // for each kind.
        blit(out, enemies, (kEnemyBlocks[k][0] + facing) * kEnemyTileWidth,
             (kEnemyBlocks[k][1] + 1 + k % kWalkFrames) * kEnemyTileHeight, kEnemyTileWidth, kEnemyTileHeight,
             cx - kEnemyCentreX, cy - kEnemyCentreY);
    }
}

}  // namespace

// On failure `out` and `report` keep their old contents; `messages` is set either way once the
// file has been read.
bool previewMap(const std::string& mapPath, const sf::Image& tileset, const sf::Image& enemies,
                sf::Image& out, MapReport& report, std::string& messages)
{
    std::string bytes;
    // One byte past the largest map the game reads is enough to refuse a larger file.
    if (!vek::cmn::readWholeFile(mapPath, bytes, Map::kMaxFileBytes + 1)) {
        messages = mapPath + ": error: cannot read the file\n";
        return false;
    }
    // The diagnostics are told how many columns the tileset has: a picture 864 pixels wide gives
    // 18.
    zelmo::cmn::MapDiagnostics diagnostics(static_cast<int>(tileset.getSize().x) / kTileSize);
    const bool accepted = diagnostics.check(bytes);
    messages = diagnostics.report(mapPath);
    if (!accepted) {
        return false;
    }
    const Map& map = diagnostics.map();
    report = MapReport{};
    report.width = map.width();
    report.height = map.height();
    report.starts = static_cast<int>(map.starts().size());
    report.ends = static_cast<int>(map.ends().size());
    // The figures are for the first tower of the shop, the one a player can afford first.
    report.reach = zelmo::cmn::Game().towerKinds().front().range;
    const std::vector<sf::Vector2i> route = routeOf(map);
    report.routeTiles = static_cast<int>(route.size());
    countPlaces(map, route, report.reach, report);
    drawMap(map, route, tileset, enemies, out);
    return true;
}

}  // namespace assetgen
