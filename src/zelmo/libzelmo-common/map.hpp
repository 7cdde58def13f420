#pragma once

#include "plov/libplov-common/tilemap.hpp"
#include "plov/libplov-common/tileset.hpp"
#include "vek/gui/glyphbatch.hpp"
#include "zelmo/libzelmo-common/zelmotileextension.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;

namespace vek::gui {
class DrawContext;
}

namespace zelmo::cmn {

class Game;
class Tower;

// Edge of a map tile in pixels; tile (x, y) is centred at (48x + 24, 48y + 24).
inline constexpr int kTileSize = 48;

// The centre of tile number index along either axis, in map pixels.
inline constexpr float tileCentre(int index)
{
    return static_cast<float>(index * kTileSize + kTileSize / 2);
}
// The picture of the map's tiles and of the towers.
inline constexpr const char* kTilesetPath = "zelmo/zelmo_tileset.png";

// The game's map: the picture grid plus walkability, towers, start and end tiles and the
// route field. A resource of the resource manager, read from a map file.
class Map : public plov::cmn::TileMap
{
public:
    // The top element of a map file.
    static constexpr const char* kRootElement = "VEK24HZELMOMap";
    // Largest number of columns or rows a map file may declare.
    static constexpr int kMaxSide = 1024;
    // Largest map file accepted, in bytes.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    // Most markup tags a map file may hold (the XML parser recurses once per nesting level).
    static constexpr std::size_t kMaxTags = 1024;

    bool loadFromFile(const std::string& path);
    bool loadFromMemory(const void* data, std::size_t size);
    // The text the loaders parse from a file's bytes: up to the first zero byte, with CR LF and
    // a lone CR written as LF, as TinyXML's own file loading reads it. Lines and columns are
    // those of the file.
    static std::string xmlText(const std::string& bytes);
    // Parses text from xmlText() as the loaders do; false when refused or not well-formed.
    static bool parseXml(TiXmlDocument& document, std::string text);
    bool readFromXml(const TiXmlDocument& document);
    // Writes the route directions into the tiles; false when the search gave up (see RouteSearch).
    bool computeRoute();

    // The root's name attribute as written (UTF-8); empty when the map has none.
    const std::string& name() const { return m_name; }
    int width() const { return static_cast<int>(columns()); }
    int height() const { return static_cast<int>(rows()); }
    const std::vector<sf::Vector2u>& starts() const { return m_starts; }
    const std::vector<sf::Vector2u>& ends() const { return m_ends; }
    std::shared_ptr<plov::cmn::Tileset> tileset() const { return m_tileset; }
    // Asks the resource manager again for the tileset's picture when the map has none: a map read
    // from a package before its tileset (members load in the order of the package's directory
    // without a readable meta.xml) finds it once the package has loaded. True when it has one now.
    bool takeMissingTileset();

    // The tile under a pixel, or (-1, -1) outside the grid.
    sf::Vector2i pixelToTile(int px, int py) const;
    bool canBuildTower(int x, int y) const;
    // Puts the tower on the tile centre; false, changing nothing, when the tile cannot take it.
    bool placeTower(int x, int y, std::shared_ptr<Tower> tower);
    std::shared_ptr<Tower> towerAtTile(int x, int y) const;
    std::shared_ptr<Tower> towerAt(float px, float py) const;
    // The route step from the tile; (0, 0) off the route and outside the grid.
    sf::Vector2i direction(int x, int y) const;
    // The tiles an enemy entering at `from` walks, `from` first, up to the first tile without a
    // route step (an end tile when the route reaches one).
    std::vector<sf::Vector2u> walk(sf::Vector2u from) const;
    void clearTowers();
    // Drops sold towers and updates the others, columns from the left, rows from the top.
    void updateTowers(float dt, Game& game);
    // Every tower's sprite and level label, or its effects, in the same tile order.
    void drawTowers(vek::gui::DrawContext& context) const;
    void drawTowerEffects(vek::gui::DrawContext& context) const;

    // The tile's game data; null outside the grid.
    const TileExtension* extension(int x, int y) const;
    TileExtension* extension(int x, int y);

private:
    void clear();
    // Calls f with every tower, in the order of m_towerTiles.
    template <typename F>
    void forEachTower(F&& f) const
    {
        for (const sf::Vector2u& at : m_towerTiles) {
            if (const std::shared_ptr<Tower>& tower = m_tiles[at.x][at.y].tower()) {
                f(*tower);
            }
        }
    }

    std::vector<std::vector<TileExtension>> m_tiles;
    std::shared_ptr<plov::cmn::Tileset> m_tileset;
    std::string m_name;
    std::vector<sf::Vector2u> m_starts;
    std::vector<sf::Vector2u> m_ends;
    // The tiles that hold a tower, columns from the left and rows from the top, so that
    // updating and drawing the towers never walks the whole grid.
    std::vector<sf::Vector2u> m_towerTiles;
    // The towers' level labels of the latest drawTowers, kept for its storage.
    mutable vek::gui::GlyphBatch m_labels;
};

}  // namespace zelmo::cmn
