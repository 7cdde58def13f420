#include "zelmo/libzelmo-common/map.hpp"

#include "vek/common/textutils.hpp"
#include "vek/common/wholefile.hpp"
#include "vek/common/xmltext.hpp"
#include "vek/core/multidim.hpp"
#include "vek/gui/drawcontext.hpp"
#include "zelmo/libzelmo-common/routesearch.hpp"
#include "zelmo/libzelmo-common/tower.hpp"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace zelmo::cmn {

namespace {

// Columns from the left, rows from the top: the order towers are updated and drawn in.
bool tileOrder(const sf::Vector2u& a, const sf::Vector2u& b)
{
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// One "def" of the map file, used only while reading it.
struct TileType
{
    std::int32_t tex_x = 0;
    std::int32_t passable = 0;
    std::int32_t start = 0;
    std::int32_t end = 0;
};

std::wstring attributeText(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? vek::cmn::toWide(value) : std::wstring();
}

// Leaves value alone when the attribute is missing or not a whole 32-bit integer.
void readIntAttribute(const TiXmlElement& element, const char* name, std::int32_t& value)
{
    const char* text = element.Attribute(name);
    if (text) {
        vek::cmn::tryParseInt(vek::cmn::toWide(text), value);
    }
}

std::map<wchar_t, TileType> readTileTypes(const TiXmlElement& types)
{
    std::map<wchar_t, TileType> table;
    for (const TiXmlElement* def = types.FirstChildElement("def"); def;
         def = def->NextSiblingElement("def")) {
        const std::wstring id = attributeText(*def, "id");
        if (id.empty()) {
            continue;
        }
        TileType type;
        readIntAttribute(*def, "tex_x", type.tex_x);
        readIntAttribute(*def, "passable", type.passable);
        readIntAttribute(*def, "start", type.start);
        readIntAttribute(*def, "end", type.end);
        table[id[0]] = type;
    }
    return table;
}

}  // namespace

std::string Map::xmlText(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        if (bytes[i] == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            text += bytes[i];
        }
    }
    return text;
}

bool Map::parseXml(TiXmlDocument& document, std::string text)
{
    // Keep the line breaks of the map text.
    TiXmlBase::SetCondenseWhiteSpace(false);
    return vek::cmn::parseXmlText(document, std::move(text), kMaxTags);
}

// Both loaders read the bytes themselves and hand TinyXML a checked, padded copy with the line
// breaks normalised, so a map reads the same from a file and from a package: TinyXML's own
// LoadFile would parse the unpadded file buffer.
bool Map::loadFromFile(const std::string& path)
{
    std::string bytes;
    if (!vek::cmn::readWholeFile(path, bytes, kMaxFileBytes + 1) || bytes.size() > kMaxFileBytes) {
        return false;
    }
    TiXmlDocument document;
    if (!parseXml(document, xmlText(bytes))) {
        return false;
    }
    return readFromXml(document);
}

bool Map::loadFromMemory(const void* data, std::size_t size)
{
    if (size > kMaxFileBytes || (size > 0 && !data)) {
        return false;
    }
    TiXmlDocument document;
    const std::string bytes = size > 0 ? std::string(static_cast<const char*>(data), size) : std::string();
    if (!parseXml(document, xmlText(bytes))) {
        return false;
    }
    return readFromXml(document);
}

void Map::clear()
{
    m_name.clear();
    m_starts.clear();
    m_ends.clear();
    m_tiles.clear();
    resize(0, 0);
    m_towerTiles.clear();
}

bool Map::readFromXml(const TiXmlDocument& document)
{
    clear();

    const TiXmlElement* root = document.FirstChildElement(kRootElement);
    const TiXmlElement* types = root ? root->FirstChildElement("types") : nullptr;
    const TiXmlElement* mapElement = root ? root->FirstChildElement("map") : nullptr;
    if (!types || !mapElement) {
        clear();
        return false;
    }
    const std::map<wchar_t, TileType> table = readTileTypes(*types);
    const char* name = root->Attribute("name");

    std::int32_t width = 0;
    std::int32_t height = 0;
    readIntAttribute(*root, "width", width);
    readIntAttribute(*root, "height", height);
    const TiXmlNode* first = mapElement->FirstChild();
    const TiXmlText* textNode = first ? first->ToText() : nullptr;
    const std::wstring text = textNode ? vek::cmn::toWide(textNode->Value()) : std::wstring();

    // Sizes beyond kMaxSide are refused: the grids are allocated before the text is read.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        clear();
        return false;
    }

    auto tileset = std::make_shared<plov::cmn::Tileset>();
    // A missing picture is not an error: the map then draws without one.
    tileset->load(kTilesetPath, kTileSize, kTileSize);
    m_tileset = tileset;
    setTileset(tileset);
    resize(static_cast<std::size_t>(width), static_cast<std::size_t>(height));
    vek::core::multidimResize(m_tiles, {static_cast<std::size_t>(width), static_cast<std::size_t>(height)});

    std::int32_t column = 0;
    std::int32_t row = 0;
    for (const wchar_t c : text) {
        if (c == L'\n') {
            if (column > 0) {
                column = 0;
                if (++row == height) {
                    break;
                }
            }
            continue;
        }
        if (column >= width) {
            continue;
        }
        const auto found = table.find(c);
        if (found == table.end()) {
            continue;
        }
        const TileType& type = found->second;
        const auto x = static_cast<std::size_t>(column);
        const auto y = static_cast<std::size_t>(row);
        setTile(x, y, plov::cmn::TileCell{static_cast<std::uint16_t>(type.tex_x), 0});
        m_tiles[x][y].setPassable(type.passable != 0);
        if (type.start != 0) {
            m_starts.emplace_back(static_cast<unsigned>(column), static_cast<unsigned>(row));
        }
        if (type.end != 0) {
            m_ends.emplace_back(static_cast<unsigned>(column), static_cast<unsigned>(row));
        }
        ++column;
    }

    if (!computeRoute()) {
        clear();
        return false;
    }
    m_name = name ? name : "";
    return true;
}

bool Map::computeRoute()
{
    RouteSearch search(*this);
    return search.run();
}

const TileExtension* Map::extension(int x, int y) const
{
    if (x < 0 || y < 0 || static_cast<std::size_t>(x) >= m_tiles.size() ||
        static_cast<std::size_t>(y) >= m_tiles[static_cast<std::size_t>(x)].size()) {
        return nullptr;
    }
    return &m_tiles[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

TileExtension* Map::extension(int x, int y)
{
    return const_cast<TileExtension*>(static_cast<const Map&>(*this).extension(x, y));
}

bool Map::takeMissingTileset()
{
    if (!m_tileset) {
        return false;
    }
    return m_tileset->texture() || m_tileset->load(kTilesetPath, kTileSize, kTileSize);
}

sf::Vector2i Map::pixelToTile(int px, int py) const
{
    if (px < 0 || py < 0) {
        return {-1, -1};
    }
    const int tx = px / kTileSize;
    const int ty = py / kTileSize;
    if (tx >= width() || ty >= height()) {
        return {-1, -1};
    }
    return {tx, ty};
}

bool Map::canBuildTower(int x, int y) const
{
    const TileExtension* tile = extension(x, y);
    return tile && tile->canBuildTower();
}

bool Map::placeTower(int x, int y, std::shared_ptr<Tower> tower)
{
    TileExtension* tile = extension(x, y);
    if (!tower || !tile || !tile->canBuildTower()) {
        return false;
    }
    tower->setPosition(tileCentre(x), tileCentre(y));
    tower->setTileset(m_tileset);
    tile->setTower(std::move(tower));
    const sf::Vector2u at(static_cast<unsigned>(x), static_cast<unsigned>(y));
    const auto place = std::lower_bound(m_towerTiles.begin(), m_towerTiles.end(), at, tileOrder);
    if (place == m_towerTiles.end() || *place != at) {
        m_towerTiles.insert(place, at);
    }
    return true;
}

std::shared_ptr<Tower> Map::towerAtTile(int x, int y) const
{
    const TileExtension* tile = extension(x, y);
    return tile ? tile->tower() : nullptr;
}

std::shared_ptr<Tower> Map::towerAt(float px, float py) const
{
    if (!(px >= 0.0f) || !(py >= 0.0f) || !m_tileset || m_tileset->tileWidth() == 0 ||
        m_tileset->tileHeight() == 0) {
        return nullptr;
    }
    const float fx = px / static_cast<float>(m_tileset->tileWidth());
    const float fy = py / static_cast<float>(m_tileset->tileHeight());
    // Compared as floats first: a huge position must not overflow the conversion to int.
    if (!(fx < static_cast<float>(width())) || !(fy < static_cast<float>(height()))) {
        return nullptr;
    }
    return towerAtTile(static_cast<int>(fx), static_cast<int>(fy));
}

sf::Vector2i Map::direction(int x, int y) const
{
    const TileExtension* tile = extension(x, y);
    return tile ? sf::Vector2i(tile->dirX(), tile->dirY()) : sf::Vector2i(0, 0);
}

std::vector<sf::Vector2u> Map::walk(sf::Vector2u from) const
{
    std::vector<sf::Vector2u> tiles;
    if (!extension(static_cast<int>(from.x), static_cast<int>(from.y))) {
        return tiles;
    }
    tiles.push_back(from);
    // Every step leads one tile nearer an end, so a walk never takes more steps than there are
    // tiles; the bound only guards against a field written by hand.
    const std::size_t limit = static_cast<std::size_t>(width()) * static_cast<std::size_t>(height());
    for (sf::Vector2i at(static_cast<int>(from.x), static_cast<int>(from.y)); tiles.size() < limit;) {
        const sf::Vector2i step = direction(at.x, at.y);
        if (step == sf::Vector2i(0, 0) || !extension(at.x + step.x, at.y + step.y)) {
            break;
        }
        at += step;
        tiles.emplace_back(static_cast<unsigned>(at.x), static_cast<unsigned>(at.y));
    }
    return tiles;
}

void Map::clearTowers()
{
    for (const sf::Vector2u& at : m_towerTiles) {
        m_tiles[at.x][at.y].clearTower();
    }
    m_towerTiles.clear();
}

void Map::updateTowers(float dt, Game& game)
{
    // Sold towers leave the grid and the list; the list is closed up as it is walked.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_towerTiles.size(); ++i) {
        const sf::Vector2u at = m_towerTiles[i];
        TileExtension& tile = m_tiles[at.x][at.y];
        if (!tile.tower()) {
            continue;
        }
        if (tile.tower()->isSold()) {
            tile.clearTower();
            continue;
        }
        m_towerTiles[kept++] = at;
        tile.tower()->update(dt, game);
    }
    m_towerTiles.resize(kept);
}

void Map::drawTowers(vek::gui::DrawContext& context) const
{
    // Every sprite, then every label box, then all the labels in one call: while every tower
    // draws only inside its own tile, this is the picture of drawing each tower in turn, with two
    // changes of texture in all instead of three for each tower.
    bool apart = true;
    forEachTower([&](const Tower& tower) { apart = apart && tower.labelInsideTile(); });
    m_labels.clear();
    if (!apart) {
        forEachTower([&](const Tower& tower) {
            tower.drawSprite(context);
            tower.drawLabelBox(context);
            m_labels.clear();
            tower.addLabel(context, m_labels);
            context.drawBatch(m_labels);
        });
        return;
    }
    forEachTower([&](const Tower& tower) { tower.drawSprite(context); });
    forEachTower([&](const Tower& tower) { tower.drawLabelBox(context); });
    forEachTower([&](const Tower& tower) { tower.addLabel(context, m_labels); });
    context.drawBatch(m_labels);
}

void Map::drawTowerEffects(vek::gui::DrawContext& context) const
{
    forEachTower([&](const Tower& tower) { tower.drawEffects(context); });
}

}  // namespace zelmo::cmn
