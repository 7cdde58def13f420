#pragma once

#include <SFML/Graphics/Image.hpp>

#include <memory>
#include <string>

namespace zelmo::cmn {

// One row of the tower shop.
struct TowerKind
{
    int kind = 0;      // selects the tower class
    int damage = 0;    // hit points per hit at level 1
    int price = 0;     // cash
    int range = 0;     // pixels at level 1
    int reloadMs = 0;  // between shots
    int tileX = 0;     // sprite in the map tileset
    int tileY = 0;
    std::wstring name;
    std::wstring description;
    std::shared_ptr<sf::Image> icon;  // made at every new game
};

}  // namespace zelmo::cmn
