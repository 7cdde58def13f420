#pragma once

#include "maptext.hpp"

#include "zelmo/libzelmo-common/game.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmo::test {

inline constexpr float kStep = cmn::Game::kStep;

// A game started on a map drawn from rows (see maptext.hpp).
inline std::unique_ptr<cmn::Game> startGame(const std::vector<std::string>& rows,
                                            const std::string& defs = kStandardDefs)
{
    auto game = std::make_unique<cmn::Game>();
    auto map = loadRows(rows, defs);
    EXPECT_TRUE(map);
    EXPECT_TRUE(game->newGame(vek::core::CheckedPtr<cmn::Map>(map)));
    return game;
}

// An enemy at a pixel position that has walked the given distance.
inline std::shared_ptr<cmn::Enemy> enemyAt(float x, float y, int hp = 1000, double walked = 0.0)
{
    auto enemy = std::make_shared<cmn::Enemy>();
    enemy->setPosition(x, y);
    enemy->setHp(hp);
    enemy->setMaxHp(hp);
    enemy->setDistance(walked);
    return enemy;
}

// Puts an enemy into the game and then moves it where the test wants it.
inline std::shared_ptr<cmn::Enemy> addEnemyAt(cmn::Game& game, float x, float y, int hp = 1000,
                                              double walked = 0.0)
{
    auto enemy = enemyAt(x, y, hp, walked);
    game.addEnemy(enemy);
    enemy->setPosition(x, y);
    return enemy;
}

}  // namespace zelmo::test
