#pragma once

#include <SFML/Graphics/Image.hpp>

namespace assetgen {

constexpr int kTileSize = 48;
constexpr int kEnemyTileWidth = 48;
constexpr int kEnemyTileHeight = 56;
// Enemies are drawn with their tile's top-left corner this far left of and above their centre.
constexpr int kEnemyCentreX = 24;
constexpr int kEnemyCentreY = 30;
constexpr int kEnemyColumns = 8;
constexpr int kEnemyRows = 10;
constexpr int kEnemyKinds = 4;
constexpr int kFacings = 4;
constexpr int kWalkFrames = 4;

// Columns of row 0 of the map tileset. The tower columns are fixed by the game's shop table.
enum TilesetColumn : int
{
    kGrass = 0,
    kTowerBasicLaser = 1,
    kPathAcross = 2,
    kEntrance = 3,
    kBase = 4,
    kRocks = 5,
    kTowerChainLaser = 6,
    kTowerSlow = 7,
    kTowerSplash = 8,
    kPathDown = 9,
    kPathRightDown = 10,
    kPathLeftDown = 11,
    kPathUpRight = 12,
    kPathUpLeft = 13,
    kGrassFlowers = 14,
    kGrassTufts = 15,
    kBush = 16,
    kPond = 17,
    kTilesetColumns = 18
};

// Top-left tile of each enemy kind's block of 4 facings x 5 rows in the enemy picture.
constexpr int kEnemyBlocks[kEnemyKinds][2] = {{0, 0}, {4, 0}, {0, 5}, {4, 5}};

// The map tileset: one row of 48 x 48 tiles, towers on a transparent background.
sf::Image makeTileset();

// The enemy picture: four blocks, column = facing, rows 1-4 = walking frames, row 0 empty.
sf::Image makeEnemySet();

}  // namespace assetgen
