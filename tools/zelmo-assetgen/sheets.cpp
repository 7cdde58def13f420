/*
 * Assembles the two pictures the map is drawn with, the tileset and the enemy sheet, by placing
 * the painters' work on a fixed grid. The column numbers and block positions come from sheets.hpp,
 * and the map preview uses the same ones to find the tiles again, so a change there moves both
 * sides together.
 */
#include "sheets.hpp"

#include "enemies.hpp"
#include "landmarks.hpp"
#include "terrain.hpp"
#include "towers.hpp"

namespace assetgen {

sf::Image makeTileset()
{
    sf::Image img;
    img.create(static_cast<unsigned>(kTilesetColumns * kTileSize), static_cast<unsigned>(kTileSize),
               sf::Color::Transparent);
    auto ground = [&](int column, Road road) {
        paintGround(img, column * kTileSize, 0, road);
    };
    auto at = [](int column) {
        return column * kTileSize;
    };

    // Ground goes in before its decoration: paintGround() sets each pixel of the tile and would
    // wipe out anything painted earlier. The columns are independent of each other.
    ground(kGrass, Road::None);
    ground(kPathAcross, Road::Across);
    ground(kPathDown, Road::Down);
    ground(kPathRightDown, Road::RightDown);
    ground(kPathLeftDown, Road::LeftDown);
    ground(kPathUpRight, Road::UpRight);
    ground(kPathUpLeft, Road::UpLeft);
    ground(kEntrance, Road::Across);
    paintEntrance(img, at(kEntrance), 0);
    ground(kBase, Road::FromLeft);
    paintBase(img, at(kBase), 0);
    ground(kRocks, Road::None);
    paintRocks(img, at(kRocks), 0);
    ground(kGrassFlowers, Road::None);
    paintFlowers(img, at(kGrassFlowers), 0);
    ground(kGrassTufts, Road::None);
    paintTufts(img, at(kGrassTufts), 0);
    ground(kBush, Road::None);
    paintBush(img, at(kBush), 0);
    ground(kPond, Road::None);
    paintPond(img, at(kPond), 0);

    // No ground under the towers: their background stays transparent, so they can be laid over a
    // map tile.
    paintBasicLaser(img, at(kTowerBasicLaser), 0);
    paintChainLaser(img, at(kTowerChainLaser), 0);
    paintSlowTower(img, at(kTowerSlow), 0);
    paintSplashTower(img, at(kTowerSplash), 0);
    return img;
}

sf::Image makeEnemySet()
{
    sf::Image img;
    img.create(static_cast<unsigned>(kEnemyColumns * kEnemyTileWidth),
               static_cast<unsigned>(kEnemyRows * kEnemyTileHeight), sf::Color::Transparent);
    using Maker = Figure (*)(int);
    // Same order as kEnemyBlocks, as `kind` indexes both.
    const Maker makers[kEnemyKinds] = {beetle, slime, wolf, golem};
    for (int kind = 0; kind < kEnemyKinds; ++kind) {
        for (int frame = 0; frame < kWalkFrames; ++frame) {
            // One figure per frame serves all four facings; drawFigure() is given the facing.
            const Figure fig = makers[kind](frame);
            for (int facing = 0; facing < kFacings; ++facing) {
                const int col = kEnemyBlocks[kind][0] + facing;
                // The + 1 leaves the block's first row empty. Kind 3, facing 2, frame 1 lands in
                // column 6, row 7, at pixel (288, 392).
                const int row = kEnemyBlocks[kind][1] + 1 + frame;
                drawFigure(
                    img, col * kEnemyTileWidth, row * kEnemyTileHeight, kEnemyTileWidth, kEnemyTileHeight,
                    {static_cast<float>(kEnemyCentreX), static_cast<float>(kEnemyCentreY)}, facing, fig);
            }
        }
    }
    return img;
}

}  // namespace assetgen
