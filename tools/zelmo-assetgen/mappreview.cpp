#include "mappreview.hpp"

#include "pixel.hpp"
#include "sheets.hpp"

#include <tinyxml.h>

#include <cstdlib>
#include <map>
#include <queue>
#include <vector>

namespace assetgen {

namespace {

struct TileType
{
    int texX = 0;
    bool passable = false;
    bool start = false;
    bool end = false;
};

struct Cell
{
    int texX = 0;
    bool passable = false;
};

// The first code point of a UTF-8 string, from `pos`, advancing `pos` past it.
std::uint32_t nextCodePoint(const std::string& s, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(s[pos++]);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    std::uint32_t cp = extra == 3   ? lead & 0x07u
                       : extra == 2 ? lead & 0x0Fu
                       : extra == 1 ? lead & 0x1Fu
                                    : lead;
    while (extra-- > 0 && pos < s.size())
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3Fu);
    return cp;
}

int intAttribute(const TiXmlElement* e, const char* name)
{
    const char* text = e->Attribute(name);
    if (!text)
        return 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return (end && *end == '\0') ? int(v) : 0;
}

void blit(sf::Image& out, const sf::Image& src, int sx, int sy, int w, int h, int dx, int dy)
{
    const auto ow = int(out.getSize().x), oh = int(out.getSize().y);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dx + x >= 0 && dy + y >= 0 && dx + x < ow && dy + y < oh)
                blendPixel(out, dx + x, dy + y, src.getPixel(unsigned(sx + x), unsigned(sy + y)));
}

}  // namespace

bool previewMap(const std::string& mapPath, const sf::Image& tileset, const sf::Image& enemies,
                sf::Image& out, MapReport& report, std::string& error)
{
    TiXmlBase::SetCondenseWhiteSpace(false);
    TiXmlDocument doc;
    if (!doc.LoadFile(mapPath.c_str())) {
        error = mapPath + ": " + doc.ErrorDesc();
        return false;
    }
    const TiXmlElement* root = doc.FirstChildElement("VEK24HZELMOMap");
    const TiXmlElement* types = root ? root->FirstChildElement("types") : nullptr;
    const TiXmlElement* mapText = root ? root->FirstChildElement("map") : nullptr;
    if (!types || !mapText) {
        error = mapPath + ": no VEK24HZELMOMap root with types and map";
        return false;
    }
    std::map<std::uint32_t, TileType> table;
    for (const TiXmlElement* def = types->FirstChildElement("def"); def;
         def = def->NextSiblingElement("def")) {
        const char* id = def->Attribute("id");
        if (!id || !*id)
            continue;
        std::string key(id);
        std::size_t pos = 0;
        table[nextCodePoint(key, pos)] = {intAttribute(def, "tex_x"), intAttribute(def, "passable") != 0,
                                          intAttribute(def, "start") != 0, intAttribute(def, "end") != 0};
    }
    const int width = intAttribute(root, "width");
    const int height = intAttribute(root, "height");
    if (width <= 0 || height <= 0) {
        error = mapPath + ": width and height must be positive";
        return false;
    }
    report = MapReport{};
    report.width = width;
    report.height = height;

    std::vector<Cell> cells(std::size_t(width * height));
    std::vector<std::pair<int, int>> starts, ends;
    const TiXmlText* text = mapText->FirstChild() ? mapText->FirstChild()->ToText() : nullptr;
    const std::string body = text ? text->Value() : "";
    int c = 0, r = 0;
    for (std::size_t pos = 0; pos < body.size() && r < height;) {
        const std::uint32_t cp = nextCodePoint(body, pos);
        if (cp == '\n') {
            if (c > 0) {
                ++r;
                c = 0;
            }
            continue;
        }
        const auto it = table.find(cp);
        if (c >= width || it == table.end())
            continue;
        cells[std::size_t(r * width + c)] = {it->second.texX, it->second.passable};
        if (it->second.start)
            starts.emplace_back(c, r);
        if (it->second.end)
            ends.emplace_back(c, r);
        ++c;
    }
    report.starts = int(starts.size());
    report.ends = int(ends.size());

    // Breadth-first search gives the same walk length as the game's search on a corridor map.
    std::vector<int> route;
    if (!starts.empty()) {
        std::vector<int> parent(cells.size(), -2);
        std::queue<int> open;
        const int s = starts[0].second * width + starts[0].first;
        parent[std::size_t(s)] = -1;
        open.push(s);
        int reached = -1;
        while (!open.empty() && reached < 0) {
            const int t = open.front();
            open.pop();
            for (const auto& e : ends)
                if (e.second * width + e.first == t)
                    reached = t;
            if (reached >= 0)
                break;
            const int x = t % width, y = t / width;
            const int nx[4] = {x - 1, x, x + 1, x};
            const int ny[4] = {y, y - 1, y, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= width || ny[k] >= height)
                    continue;
                const int n = ny[k] * width + nx[k];
                if (cells[std::size_t(n)].passable && parent[std::size_t(n)] == -2) {
                    parent[std::size_t(n)] = t;
                    open.push(n);
                }
            }
        }
        for (int t = reached; t >= 0; t = parent[std::size_t(t)])
            route.insert(route.begin(), t);
    }
    report.routeTiles = int(route.size());
    std::vector<bool> onRoute(cells.size(), false);
    for (int t : route)
        onRoute[std::size_t(t)] = true;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].passable && !onRoute[i])
            ++report.passableOffRoute;
        if (cells[i].passable)
            continue;
        const int x = int(i) % width, y = int(i) / width;
        for (int t : route) {
            const int dx = (t % width - x) * kTileSize, dy = (t / width - y) * kTileSize;
            if (dx * dx + dy * dy <= 150 * 150) {
                ++report.buildableNearRoute;
                break;
            }
        }
    }

    out.create(unsigned(width * kTileSize), unsigned(height * kTileSize), sf::Color::Black);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            blit(out, tileset, cells[std::size_t(y * width + x)].texX * kTileSize, 0, kTileSize, kTileSize,
                 x * kTileSize, y * kTileSize);

    // A few towers beside the route and one enemy of each kind walking it.
    const int towerColumns[4] = {kTowerBasicLaser, kTowerChainLaser, kTowerSlow, kTowerSplash};
    for (int k = 0; k < 4 && !route.empty(); ++k) {
        const int t = route[std::size_t((k * 2 + 1) * int(route.size()) / 9)];
        const int x = t % width, y = t / width;
        for (const auto& d : {std::pair<int, int>{0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
            const int bx = x + d.first, by = y + d.second;
            if (bx < 0 || by < 0 || bx >= width || by >= height ||
                cells[std::size_t(by * width + bx)].passable)
                continue;
            blit(out, tileset, towerColumns[k] * kTileSize, 0, kTileSize, kTileSize, bx * kTileSize,
                 by * kTileSize);
            break;
        }
    }
    for (int k = 0; k < kEnemyKinds && route.size() > 1; ++k) {
        const std::size_t i = std::size_t((k * 2 + 2) * int(route.size() - 1) / 9);
        const int t = route[i], next = route[i + 1];
        const int dx = next % width - t % width, dy = next / width - t / width;
        const int facing = dx > 0 ? 1 : dx < 0 ? 3 : dy > 0 ? 2 : 0;
        const int cx = (t % width) * kTileSize + kTileSize / 2, cy = (t / width) * kTileSize + kTileSize / 2;
        blit(out, enemies, (kEnemyBlocks[k][0] + facing) * kEnemyTileWidth,
             (kEnemyBlocks[k][1] + 1 + k % kWalkFrames) * kEnemyTileHeight, kEnemyTileWidth, kEnemyTileHeight,
             cx - kEnemyCentreX, cy - kEnemyCentreY);
    }
    return true;
}

}  // namespace assetgen
