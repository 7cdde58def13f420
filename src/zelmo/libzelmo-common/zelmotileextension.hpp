#pragma once

#include <memory>

namespace zelmo::cmn {

class Tower;

// What the game keeps per map tile beside its picture: walkability, the tower standing on it
// and the route direction towards the next tile.
class TileExtension
{
public:
    bool isPassable() const { return m_passable; }
    void setPassable(bool passable) { m_passable = passable; }

    // True when the tile is not walkable and holds no tower.
    bool canBuildTower() const;
    // Only for a tile where canBuildTower() holds.
    void setTower(std::shared_ptr<Tower> tower);
    void clearTower() { m_tower.reset(); }
    const std::shared_ptr<Tower>& tower() const { return m_tower; }

    int dirX() const { return m_dirX; }
    int dirY() const { return m_dirY; }
    void setDirection(int dirX, int dirY)
    {
        m_dirX = dirX;
        m_dirY = dirY;
    }

private:
    bool m_passable = false;
    std::shared_ptr<Tower> m_tower;
    int m_dirX = 0;
    int m_dirY = 0;
};

}  // namespace zelmo::cmn
