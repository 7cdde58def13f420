#pragma once

#include <SFML/Graphics/Image.hpp>

#include <memory>
#include <string>

namespace zelmo::cmn {

// One row of the tower shop.
struct TowerKind
{
    // The values of kind: which tower class a row makes.
    static constexpr int kBasicLaser = 0;
    static constexpr int kChainLaser = 1;
    static constexpr int kSlow = 2;
    static constexpr int kSplash = 3;
    static constexpr int kCount = 4;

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
