/*
 * Checks enemies on two levels: how waves are made and released, and how a single enemy walks,
 * slows, animates and arrives. The wave tests go from a generator to a wave and from there into a
 * game's enemy list, either by calling the wave by hand or by stepping the whole game. The enemy
 * tests need no game: they put an enemy on a loaded map and call its update with fixed steps.
 * Positions are in pixels on 48 pixel tiles, so 24 is the middle of column 0, and 120 pixels per
 * second makes 2 pixels per step.
 */
#include "gamefixture.hpp"

#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/enemywave.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/wavegenerator.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zelmo::cmn::Enemy;
using zelmo::cmn::EnemyWave;
using zelmo::cmn::Game;
using zelmo::cmn::WaveGenerator;
using zelmo::test::kStep;
using zelmo::test::loadRows;
using zelmo::test::startGame;

namespace {

// A straight corridor long enough that no enemy arrives within a wave's release time.
std::vector<std::string> longCorridor()
{
    std::string row(60, '.');
    row.front() = 'S';
    row.back() = 'E';
    return {row};
}

}  // namespace

TEST(WaveGenerator, WavesFollowTheTable)
{
    // Sprite blocks come round again after four waves: wave 5 is back on the block of wave 1, and
    // wave 10 on that of wave 2.
    const struct
    {
        int n;
        int hp;
        int speed;
        int reward;
        int bonus;
        int blockX;
        int blockY;
    } rows[] = {{1, 55, 120, 1, 10, 0, 0},  {2, 70, 100, 1, 10, 4, 0},  {3, 95, 120, 1, 10, 0, 5},
                {4, 130, 100, 2, 11, 4, 5}, {5, 175, 120, 2, 11, 0, 0}, {8, 370, 100, 3, 12, 4, 5},
                {10, 550, 100, 3, 12, 4, 0}};
    auto game = startGame(longCorridor());
    WaveGenerator generator;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.n);
        // next() counts up before it builds the wave, so the generator is set to one less than the
        // wave wanted.
        generator.setWaveNumber(row.n - 1);
        testing::internal::CaptureStdout();
        const auto wave = generator.next();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "New wave: hp: " + std::to_string(row.hp) + "\n");
        EXPECT_EQ(generator.waveNumber(), row.n);
        EXPECT_EQ(wave->number(), row.n);
        EXPECT_EQ(wave->hp(), row.hp);
        EXPECT_EQ(wave->speed(), row.speed);
        EXPECT_EQ(wave->remaining(), 30);
        EXPECT_EQ(wave->spawnIntervalMs(), 500);
        EXPECT_EQ(wave->bonus(), row.bonus);
        EXPECT_EQ(wave->enemySprites(), generator.enemySprites());

        // The one game serves all rows and is not updated here, so enemies pile up. The new one is
        // found by the growth in size and as the last element.
        const std::size_t before = game->enemies().size();
        // The timer has to be lowered before spawn(); a single step is enough to make the first
        // enemy due.
        wave->lowerSpawnTimer(kStep);
        wave->spawn(*game);
        ASSERT_EQ(game->enemies().size(), before + 1);
        const Enemy& enemy = *game->enemies().back();
        EXPECT_EQ(enemy.hp(), row.hp);
        EXPECT_EQ(enemy.maxHp(), row.hp);
        EXPECT_EQ(enemy.speed(), static_cast<float>(row.speed));
        EXPECT_EQ(enemy.reward(), row.reward);
        EXPECT_EQ(enemy.spriteBlockX(), row.blockX);
        EXPECT_EQ(enemy.spriteBlockY(), row.blockY);
        EXPECT_EQ(enemy.sprites(), generator.enemySprites());
        EXPECT_EQ(enemy.x(), 24.0f);
        // The enemy stands in the middle of column 0 but has not been updated yet, so it has no
        // current tile and still reports -1.
        EXPECT_EQ(enemy.tileX(), -1);
    }
    // Hit points stay an int however long a game runs.
    generator.setWaveNumber(1000000);
    // This would be wave 1000001. Its hit points stop at the largest 32-bit int instead of
    // wrapping round to a negative number.
    testing::internal::CaptureStdout();
    EXPECT_EQ(generator.next()->hp(), 2147483647);
    testing::internal::GetCapturedStdout();
}

TEST(EnemyWave, ReleasesTheFirstAtOnceAndThenEveryHalfSecond)
{
    auto game = startGame(longCorridor());
    testing::internal::CaptureStdout();
    game->nextWave();
    testing::internal::GetCapturedStdout();
    const auto wave = game->waves().front();
    std::vector<int> releaseSteps;
    int released = 0;
    // The last release is due in step 1 + 29 * 30 = 871, so 900 steps cover all thirty.
    for (int step = 1; step <= 900; ++step) {
        game->update(kStep);
        // A release shows as a drop in remaining(). Two releases in one step would add only one
        // entry, so the size check below also proves that they come singly.
        if (30 - wave->remaining() != released) {
            released = 30 - wave->remaining();
            releaseSteps.push_back(step);
        }
    }
    ASSERT_EQ(releaseSteps.size(), 30u);
    EXPECT_EQ(releaseSteps.front(), 1);
    for (std::size_t i = 1; i < releaseSteps.size(); ++i) {
        // 30 steps of 1/60 s are the 500 ms spawn interval.
        EXPECT_EQ(releaseSteps[i] - releaseSteps[i - 1], 30) << "release " << i + 1;
    }
    EXPECT_EQ(releaseSteps.back(), 1 + 29 * 30);
    // By now the first enemy has walked roughly 1800 of the corridor's 2880 pixels, so none has
    // arrived and been removed.
    EXPECT_EQ(game->enemies().size(), 30u);
}

TEST(Enemy, WalksPastTheMiddleOfTheNextTileBeforeTurning)
{
    // Right along row 0, then down column 1.
    const auto map = loadRows({"S.#", "#.#", "#E#"});
    ASSERT_TRUE(map);
    Enemy enemy;
    enemy.setPosition(24.0f, 24.0f);
    enemy.setSpeed(120.0f);
    enemy.setHp(10);
    float xAtTurn = 0.0f;
    // xAtTurn keeps the position from before the update that turns the enemy. From 24 it takes 25
    // steps to reach 74; the 26th picks the new direction and already walks 2 pixels down, hence y
    // = 26. The step limit ends the loop if the turn never comes.
    for (int step = 0; step < 60 && enemy.dirY() == 0; ++step) {
        xAtTurn = enemy.x();
        enemy.update(kStep, *map);
    }
    // Steps are exactly 2 pixels: at x = 72 the fraction is exactly one half, not beyond it.
    EXPECT_EQ(xAtTurn, 74.0f);
    EXPECT_EQ(enemy.tileX(), 1);
    EXPECT_EQ(enemy.tileY(), 0);
    EXPECT_EQ(enemy.x(), 74.0f);
    EXPECT_EQ(enemy.y(), 26.0f);
    EXPECT_EQ(enemy.dirY(), 1);

    for (int step = 0; step < 200 && !enemy.reachedEnd(); ++step) {
        enemy.update(kStep, *map);
    }
    // Arriving also sets the hit points to 0, although nothing has shot at the enemy.
    EXPECT_TRUE(enemy.reachedEnd());
    EXPECT_EQ(enemy.hp(), 0);
    EXPECT_EQ(enemy.tileX(), 1);
    EXPECT_EQ(enemy.tileY(), 2);
    EXPECT_EQ(enemy.x(), 74.0f);
}

TEST(Enemy, WalksLeftAndUpSymmetrically)
{
    const auto map = loadRows({"#E#", "#.#", "#.S"});
    ASSERT_TRUE(map);
    Enemy enemy;
    // The middle of tile (2, 2), which is the start: x = y = 120.
    enemy.setPosition(2 * 48 + 24.0f, 2 * 48 + 24.0f);
    enemy.setSpeed(120.0f);
    enemy.setHp(10);
    float xAtTurn = 0.0f;
    for (int step = 0; step < 60 && enemy.dirY() == 0; ++step) {
        xAtTurn = enemy.x();
        enemy.update(kStep, *map);
    }
    // Moving left, the middle of column 1 (x = 72) must be passed: x = 70.
    EXPECT_EQ(xAtTurn, 70.0f);
    EXPECT_EQ(enemy.dirY(), -1);
}

TEST(Enemy, SlowingHalvesTheStepAndTheTimerIsLoweredFirst)
{
    const auto map = loadRows({"S.........E"});
    ASSERT_TRUE(map);
    Enemy enemy;
    enemy.setPosition(24.0f, 24.0f);
    enemy.setSpeed(120.0f);
    enemy.setHp(10);
    // 0.05 s runs out during the third step (1/60 in single precision is a little above 1/60),
    // so the third step is already walked at full speed.
    enemy.setSlowTimer(0.05);
    std::vector<float> moved;
    for (int step = 0; step < 4; ++step) {
        const float before = enemy.x();
        enemy.update(kStep, *map);
        moved.push_back(enemy.x() - before);
    }
    // Slowed steps are 1 pixel, full ones 2, and distance() adds up what was really walked: 1 + 1
    // + 2 + 2 = 6.
    EXPECT_EQ(moved, (std::vector<float>{1.0f, 1.0f, 2.0f, 2.0f}));
    EXPECT_LE(enemy.slowTimer(), 0.0);
    EXPECT_EQ(enemy.distance(), 6.0);
}

TEST(Enemy, AnimationAdvancesAtMostOneFramePerStep)
{
    const auto map = loadRows({"S.E"});
    ASSERT_TRUE(map);
    Enemy slow;
    Enemy fast;
    std::vector<int> slowFrames;
    std::vector<int> fastFrames;
    for (int step = 0; step < 12; ++step) {
        slow.update(kStep, *map);
        slowFrames.push_back(slow.animFrame());
        // Half a second is almost three frame times of 0.17 s, yet each update moves on by one
        // frame only, wrapping from 3 to 0.
        fast.update(0.5f, *map);
        fastFrames.push_back(fast.animFrame());
    }
    // 0.17 s is passed in the eleventh step of 1/60 s.
    EXPECT_EQ(slowFrames, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(fastFrames, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0}));
    // Time beyond the one frame is kept, not dropped. Twelve updates add 6 s, and twelve frames
    // use up only 2.04 s of it.
    EXPECT_GT(fast.animTimer(), 0.17 * 11);
}

TEST(Enemy, EnemyOnATileWithoutDirectionArrivesAtOnce)
{
    const auto map = loadRows({"S..", "..."});  // no end tile: no route at all
    ASSERT_TRUE(map);
    Enemy enemy;
    enemy.setPosition(24.0f, 24.0f);
    enemy.setSpeed(120.0f);
    enemy.setHp(55);
    // With no route there is no direction to follow, so the first update counts as arrival and the
    // enemy does not move.
    enemy.update(kStep, *map);
    EXPECT_TRUE(enemy.reachedEnd());
    EXPECT_EQ(enemy.hp(), 0);
    EXPECT_EQ(enemy.x(), 24.0f);
}

TEST(Enemy, HealthBarColourRunsFromGreenThroughYellowToRed)
{
    // Red rises over the upper half and green falls over the lower half. At 0.75 red is 255 * 0.5
    // = 127.5, cut down to 127. Ratios outside 0 to 1 give the colour of the nearer end.
    const struct
    {
        float r;
        sf::Color color;
    } cases[] = {{1.0f, {0, 255, 0, 255}},    {0.75f, {127, 255, 0, 255}}, {0.5f, {255, 255, 0, 255}},
                 {0.25f, {255, 127, 0, 255}}, {0.0f, {255, 0, 0, 255}},    {-3.0f, {255, 0, 0, 255}},
                 {7.0f, {0, 255, 0, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        const sf::Color got = Enemy::healthColor(c.r);
        // The channels are 8-bit values that a stream would print as characters, so they are cast
        // to int for the message.
        EXPECT_EQ(got, c.color) << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}
