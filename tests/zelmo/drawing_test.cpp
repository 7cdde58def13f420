/*
 * Draws game scenes into an off-screen texture and checks single pixels or whole pictures of the
 * result. The tileset is a generated picture whose tiles have colours known by column and row, so
 * one pixel tells which tile was drawn there. The draw-order tests render a scene through the game
 * and again object by object, then compare the images. The effect tests first call update() on a
 * tower with an enemy near it, because the target and the timer that the effects are drawn from
 * are set there.
 */
#include "drawtiles.hpp"
#include "gamefixture.hpp"
#include "support/pixels.hpp"

#include "vek/core/mathconstants.hpp"
#include "vek/gui/drawcontext.hpp"
#include "vek/gui/glyphbatch.hpp"
#include "vek/gui/guidefaults.hpp"
#include "zelmo/libzelmo-common/enemy.hpp"
#include "zelmo/libzelmo-common/game.hpp"
#include "zelmo/libzelmo-common/towerbasiclaser.hpp"
#include "zelmo/libzelmo-common/towerchainlaser.hpp"
#include "zelmo/libzelmo-common/towerslow.hpp"
#include "zelmo/libzelmo-common/towersplash.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using vek::core::kPi;
using zelmo::cmn::Enemy;
using zelmo::test::addEnemyAt;
using zelmo::test::kStep;
using zelmo::test::samePixels;
using zelmo::test::snapshot;
using zelmo::test::startGame;
using zelmo::test::tileColor;
using zelmo::test::tilePicture;

namespace {

// Opaque black makes blended colours easy to foretell: white at half alpha over it gives about 128
// in each channel.
const sf::Color kBackground(0, 0, 0, 255);

// Gives each test its own cleared 400 x 300 target. If the target cannot be created, the fatal
// assertion in SetUp() keeps the test's body from running.
class Drawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_target.create(400, 300));
        m_target.clear(kBackground);
    }

    // Keeps what was drawn until it is cleared, so a test that compares several pictures must
    // clear it before each one.
    sf::RenderTexture m_target;
};

// The pixels of one row from x0 to x1 (exclusive) that have the colour.
int countInRow(const sf::Image& image, unsigned y, unsigned x0, unsigned x1, sf::Color color)
{
    int count = 0;
    for (unsigned x = x0; x < x1; ++x) {
        // Compares all four channels exactly, so a blended edge pixel does not count. getPixel()
        // does no range check, so x1 must not exceed the image's width.
        count += image.getPixel(x, y) == color ? 1 : 0;
    }
    return count;
}

// The tower by itself: its sprite, its label's box, then its label.
void drawInTurn(const zelmo::cmn::Tower& tower, vek::gui::DrawContext& context)
{
    tower.drawSprite(context);
    tower.drawLabelBox(context);
    // addLabel() only collects the glyphs; they reach the target with drawBatch(), after the box,
    // and so lie on top of it.
    vek::gui::GlyphBatch label;
    tower.addLabel(context, label);
    context.drawBatch(label);
}

}  // namespace

TEST_F(Drawing, TileLayerShowsEveryCellsPictureAtItsPlace)
{
    auto game = startGame({"S.#E", "#..#"});
    // Six columns in one row cover the tile columns 0, 2, 3 and 4 that this map uses.
    game->map()->tileset()->setTexture(tilePicture(6, 1, 48, 48));
    vek::gui::DrawContext context(m_target);
    game->drawMap(context);
    const sf::Image image = snapshot(m_target);
    // tex_x of S, '.', '#', E is 3, 0, 2, 4.
    const unsigned columns[2][4] = {{3, 0, 2, 4}, {2, 0, 0, 2}};
    for (unsigned y = 0; y < 2; ++y) {
        for (unsigned x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            // One pixel in from two opposite corners of the tile, so that a picture that is too
            // small or out of place shows at one of them.
            EXPECT_EQ(image.getPixel(48 * x + 1, 48 * y + 1), tileColor(columns[y][x], 0));
            EXPECT_EQ(image.getPixel(48 * x + 46, 48 * y + 46), tileColor(columns[y][x], 0));
        }
    }
    // The map is 4 x 2 tiles, 192 x 96 pixels; these two points lie just right of it and just
    // below it.
    EXPECT_EQ(image.getPixel(4 * 48 + 1, 10), kBackground);
    EXPECT_EQ(image.getPixel(10, 2 * 48 + 1), kBackground);
}

TEST_F(Drawing, TowerSpriteRangeCircleAndSelectionFrame)
{
    auto game = startGame({"S...E", "#####", "#####"});
    game->map()->tileset()->setTexture(tilePicture(9, 1, 48, 48));
    ASSERT_TRUE(game->buildTower(game->towerKinds()[0], 1, 1));
    const auto tower = game->map()->towerAtTile(1, 1);
    vek::gui::DrawContext context(m_target);
    game->drawTowers(context);
    tower->drawRange(context);
    tower->drawSelection(context);
    const sf::Image image = snapshot(m_target);

    // The basic laser's sprite is tileset column 1, over its tile (48..95, 48..95).
    EXPECT_EQ(image.getPixel(60, 90), tileColor(1, 0));
    EXPECT_EQ(image.getPixel(72, 60), tileColor(1, 0));
    // One pixel left of both the sprite and the frame, yet well inside the range circle, so this
    // also shows that the circle has no fill.
    EXPECT_EQ(image.getPixel(47, 72), kBackground);
    // Selection frame: 46 x 46 at (49, 49), outline 1 pixel outside it, (0, 255, 0, 192) blended.
    const sf::Color frame = image.getPixel(72, 48);
    // Alpha 192 gives the frame about three quarters of the weight: green is at least 192 whatever
    // the sprite's colour, and red at most about 63.
    EXPECT_GT(frame.g, 180);
    EXPECT_LT(frame.r, 100);
    // Range circle: radius 150 round (72, 72), outline 2 pixels outward, half-transparent white.
    const sf::Color rim = image.getPixel(72 + 150, 72);
    // White at half alpha over black is about 128; the limits allow 8 either way.
    EXPECT_GE(rim.r, 120);
    EXPECT_LE(rim.r, 136);
    // Radius 140 lies inside the circle and 156 beyond its outline, which spans 150 to 152.
    EXPECT_EQ(image.getPixel(72 + 140, 72), kBackground);
    EXPECT_EQ(image.getPixel(72 + 156, 72), kBackground);
    // Only the right and bottom rims can be checked: the left and top ones would be at -78, off
    // the target.
    EXPECT_GE(image.getPixel(72, 72 + 150).r, 120);
}

TEST_F(Drawing, LevelLabelSitsOnADarkBoxNearTheTileBottom)
{
    // The default font is shared by the whole program, so the old one is kept and put back at the
    // end.
    const sf::Font previous = vek::gui::GuiDefaults::font();
    // Set before anything is drawn, so that the label and the text measured below use the same
    // font.
    vek::gui::GuiDefaults::font() = zelmo::test::testFont();
    auto game = startGame({"S...E", "#####", "#####"});
    game->map()->tileset()->setTexture(tilePicture(9, 1, 48, 48));
    ASSERT_TRUE(game->buildTower(game->towerKinds()[0], 1, 1));
    vek::gui::DrawContext context(m_target);
    game->drawTowers(context);
    const sf::Image image = snapshot(m_target);

    // The same text, laid out by the rule: box from (textX - 2, textY), (w + 4) x (L - 2).
    const sf::Text text(L"lvl 1", vek::gui::GuiDefaults::font(), 10);
    const sf::FloatRect bounds = text.getLocalBounds();
    // The distance from the text's origin up from the tile's bottom edge, cut to whole pixels.
    // With a top of 3 and a height of 8 it is 16, so textY is 80.
    const int lift = static_cast<int>(bounds.top + bounds.height + 5.0f);
    // Centres the text's width in the tile that starts at x = 48.
    const float textX = 48.0f + (48.0f - bounds.width) * 0.5f;
    const float textY = 96.0f - static_cast<float>(lift);
    const auto boxLeft = static_cast<unsigned>(std::floor(textX - 2.0f));
    // The box is lift - 2 high and starts at 96 - lift, so it ends at 94, two pixels above the
    // tile's bottom, whatever the font.
    const auto boxTop = static_cast<unsigned>(std::floor(textY));
    const sf::Color sprite = tileColor(1, 0);
    // The box halves the sprite beneath it; its outline lightens it.
    const sf::Color inside = image.getPixel(boxLeft, boxTop);
    // The box's corner pixel holds no glyph, so it shows the plain mix of box and sprite; 2 is
    // allowed for rounding.
    EXPECT_NEAR(inside.b, sprite.b / 2, 2);
    EXPECT_NEAR(inside.r, sprite.r / 2, 2);
    const sf::Color outline = image.getPixel(boxLeft - 1, boxTop + 2);
    EXPECT_GT(outline.r, sprite.r + 40);
    // Three pixels left of the box the sprite is untouched again, which bounds the outline's
    // width.
    EXPECT_EQ(image.getPixel(boxLeft - 3, boxTop + 2), sprite);
    // Glyphs in light grey somewhere inside the text's bounds, and nothing of the label above it.
    int ink = 0;
    for (unsigned y = boxTop; y < boxTop + static_cast<unsigned>(lift) - 2; ++y) {
        for (unsigned x = boxLeft; x < boxLeft + static_cast<unsigned>(bounds.width) + 4; ++x) {
            // Under the box the sprite is halved to about 128 at most, so a red above 150 marks a
            // glyph.
            ink += image.getPixel(x, y).r > 150 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 5);
    EXPECT_EQ(image.getPixel(72, boxTop - 3), sprite);
    vek::gui::GuiDefaults::font() = previous;
}

TEST_F(Drawing, TowerWithoutTilesetDrawsNothing)
{
    // A bare game, not one from startGame(), so that the tower it creates has no tileset.
    zelmo::cmn::Game game;
    const auto tower = game.createTower(zelmo::cmn::TowerKind::kBasicLaser);
    tower->setPosition(100.0f, 100.0f);
    vek::gui::DrawContext context(m_target);
    drawInTurn(*tower, context);
    // A width of 0 means that no pixel differs from the background: the label and its box must
    // stay away too, not just the sprite.
    EXPECT_EQ(zelmo::test::inkBounds(snapshot(m_target), kBackground).width, 0);
}

// The map draws its towers' sprites, label boxes and labels in passes; side by side, they look as
// if each tower were drawn in turn, also when one label is wider than its tile.
TEST_F(Drawing, TowersSideBySideLookAsDrawnInTurn)
{
    const sf::Font previous = vek::gui::GuiDefaults::font();
    vek::gui::GuiDefaults::font() = zelmo::test::testFont();
    const struct
    {
        const char* name;
        // One level for each tower, from left to right in columns 1 to 3.
        int levels[3];
        // Whether the middle tower's label fits inside its tile.
        bool inside;
    } cases[] = {{"short labels", {1, 12, 345}, true},
                 {"a wide label in the middle", {9, 1000000, 7}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = startGame({"S...E", "#####", "#####"});
        game->map()->tileset()->setTexture(tilePicture(9, 1, 48, 48));
        std::vector<std::shared_ptr<zelmo::cmn::Tower>> towers;
        for (int x = 1; x <= 3; ++x) {
            ASSERT_TRUE(game->map()->placeTower(x, 1, game->createTower(zelmo::cmn::TowerKind::kBasicLaser)));
            towers.push_back(game->map()->towerAtTile(x, 1));
            // Ends only because upgrade() raises the level, which for the wide label has to reach
            // 1000000.
            while (towers.back()->level() < c.levels[x - 1]) {
                towers.back()->upgrade();
            }
        }
        // Makes sure the case tests what it is named for. A label wider than its tile reaches over
        // the neighbours; drawn in turn, the next tower's sprite covers part of it, while a plain
        // pass of labels after all sprites would leave it on top.
        ASSERT_EQ(towers[1]->labelInsideTile(), c.inside);

        m_target.clear(kBackground);
        vek::gui::DrawContext context(m_target);
        game->drawTowers(context);
        const sf::Image byMap = snapshot(m_target);
        m_target.clear(kBackground);
        // Left to right, because where a label overlaps a neighbour the later tower wins.
        for (const auto& tower : towers) {
            drawInTurn(*tower, context);
        }
        EXPECT_TRUE(samePixels(byMap, snapshot(m_target)));
    }
    vek::gui::GuiDefaults::font() = previous;
}

// The game draws its enemies' sprites together and their health bars after them, but never a bar
// after a sprite drawn over it: the picture is the one that drawing each enemy in turn gives.
TEST_F(Drawing, EnemiesLookAsDrawnInTurn)
{
    const struct
    {
        const char* name;
        // Enemy positions in drawing order, each later one going over those before it.
        std::vector<sf::Vector2f> at;
        // Drawing every sprite before every bar would change the picture.
        bool orderShows;
    } cases[] = {
        {"apart", {{60, 60}, {160, 60}, {260, 160}}, false},
        {"a later sprite over an earlier bar", {{100, 100}, {110, 125}}, true},
        {"a later bar over an earlier sprite", {{100, 100}, {100, 78}}, false},
        {"a crowd", {{100, 100}, {120, 110}, {140, 120}, {160, 130}, {300, 200}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto game = startGame({"S...E", "#####"});
        const auto sprites = game->map()->tileset();
        sprites->setTexture(tilePicture(9, 3, 48, 48));
        std::vector<std::shared_ptr<Enemy>> enemies;
        // Each enemy gets 150 less than the one before, so 1000, 850, 700 and on: the bars differ,
        // and one drawn out of order can be seen.
        int hp = 1000;
        for (const sf::Vector2f& at : c.at) {
            enemies.push_back(addEnemyAt(*game, at.x, at.y, hp, 0.0));
            enemies.back()->setMaxHp(1000);
            // The size is already 1 for the first enemy, so the sprite columns alternate 4, 0, 4,
            // 0 and enemies next to each other in the order differ in colour.
            enemies.back()->setSprites(sprites, static_cast<int>(enemies.size()) % 2 * 4, 0);
            hp -= 150;
        }
        vek::gui::DrawContext context(m_target);
        m_target.clear(kBackground);
        game->drawEnemies(context);
        const sf::Image byGame = snapshot(m_target);
        m_target.clear(kBackground);
        // The reference picture: each enemy's sprite and bar before the next enemy's.
        for (const auto& enemy : enemies) {
            enemy->draw(context);
        }
        const sf::Image inTurn = snapshot(m_target);
        EXPECT_TRUE(samePixels(byGame, inTurn));
        m_target.clear(kBackground);
        // A third picture, with all sprites before all bars. In the second case the enemy at (110,
        // 125) covers the first one's bar near y = 120, and this order wrongly brings that bar
        // back on top.
        for (const auto& enemy : enemies) {
            enemy->drawSprite(context);
        }
        for (const auto& enemy : enemies) {
            enemy->drawHealthBar(context);
        }
        // Shows that the case can tell the two orders apart; without it, the match above might
        // hold only because nothing overlaps.
        EXPECT_EQ(!samePixels(snapshot(m_target), inTurn), c.orderShows);
    }
}

TEST_F(Drawing, HealthBarWidthAndColourFollowHitPoints)
{
    const struct
    {
        int hp;
        // Proportional to the hit points: 32 pixels when full, so 50 of 100 gives 16 and 25 gives
        // 8.
        int width;
        sf::Color color;
    } cases[] = {{100, 32, {0, 255, 0, 255}}, {50, 16, {255, 255, 0, 255}}, {25, 8, {255, 127, 0, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        m_target.clear(kBackground);
        // Has no sprites set, so the bar's colours are not mixed up with a picture's.
        Enemy enemy;
        enemy.setPosition(100.0f, 100.0f);
        enemy.setMaxHp(100);
        enemy.setHp(c.hp);
        vek::gui::DrawContext context(m_target);
        enemy.draw(context);
        const sf::Image image = snapshot(m_target);
        // The enemy's own x must lie in the bar at each width, even when only 8 pixels are left.
        EXPECT_EQ(image.getPixel(100, 121), c.color);
        EXPECT_EQ(countInRow(image, 121, 0, 400, c.color), c.width);
        // Rows 120 and 121 hold the bar and 119 and 122 do not: it is exactly two pixels high,
        // starting 20 below the enemy's y.
        EXPECT_EQ(countInRow(image, 120, 0, 400, c.color), c.width);
        EXPECT_EQ(countInRow(image, 122, 0, 400, c.color), 0);
        EXPECT_EQ(countInRow(image, 119, 0, 400, c.color), 0);
    }
}

TEST_F(Drawing, EnemySpriteFacesItsWayWithTheCurrentFrame)
{
    auto game = startGame({"S...E"});
    auto sheet = std::make_shared<plov::cmn::Tileset>();
    // Taller than wide, so that swapping the two sizes would show.
    sheet->setTileSize(48, 56);
    sheet->setTexture(tilePicture(8, 10, 48, 56));
    Enemy enemy;
    enemy.setSprites(sheet, 4, 5);
    enemy.setPosition(100.0f, 24.0f);
    enemy.setSpeed(60.0f);
    enemy.setHp(10);
    enemy.setMaxHp(10);
    enemy.setTile(-1, -1);
    for (int step = 0; step < 11; ++step) {  // one frame further, walking right
        enemy.update(kStep, *game->map());
    }
    // Checked first, since the tile expected below depends on both the frame and the direction.
    ASSERT_EQ(enemy.animFrame(), 1);
    ASSERT_EQ(enemy.dirX(), 1);
    vek::gui::DrawContext context(m_target);
    enemy.draw(context);
    const sf::Image image = snapshot(m_target);
    // The walk has moved the enemy away from x = 100, so the columns to check follow from where it
    // is now.
    const auto x = static_cast<unsigned>(std::floor(enemy.x()));
    // Block (4, 5), facing right (column 1), frame 1 (row 2): tile (5, 7), drawn from (x - 24, y - 30).
    EXPECT_EQ(image.getPixel(x, 10), tileColor(5, 7));
    // The sprite's left edge is at x - 24; checking two pixels to either side of it leaves room
    // for the fraction dropped above.
    EXPECT_EQ(image.getPixel(x - 22, 10), tileColor(5, 7));
    EXPECT_EQ(image.getPixel(x - 26, 10), kBackground);
    // With y = 24 the sprite covers rows -6 to 49, so row 51 is below it.
    EXPECT_EQ(image.getPixel(x, 24 + 27), kBackground);
}

TEST_F(Drawing, BasicLaserDrawsARedLineWhileItHasATarget)
{
    auto game = startGame({"S...E"});
    auto tower = std::dynamic_pointer_cast<zelmo::cmn::TowerBasicLaser>(
        game->createTower(zelmo::cmn::TowerKind::kBasicLaser));
    // The half pixel puts the level line through the middle of pixel row 150, so that rounding
    // cannot move it to a neighbouring row.
    tower->setPosition(50.0f, 150.5f);
    const auto enemy = addEnemyAt(*game, 150.0f, 150.5f, 1000);
    vek::gui::DrawContext context(m_target);
    // Before the first update() the tower has no target, so nothing may be drawn.
    tower->drawEffects(context);
    EXPECT_EQ(zelmo::test::inkBounds(snapshot(m_target), kBackground).width, 0);
    tower->update(kStep, *game);
    tower->drawEffects(context);
    const sf::Image image = snapshot(m_target);
    EXPECT_EQ(image.getPixel(100, 150), sf::Color(255, 0, 0, 255));
    // Ten pixels past the enemy: the line must stop at its target.
    EXPECT_EQ(image.getPixel(160, 150), kBackground);
}

TEST_F(Drawing, ChainLaserDrawsABlueLineThroughBothTargets)
{
    auto game = startGame({"S...E"});
    auto tower = std::dynamic_pointer_cast<zelmo::cmn::TowerChainLaser>(
        game->createTower(zelmo::cmn::TowerKind::kChainLaser));
    tower->setPosition(50.0f, 150.5f);
    const auto first = addEnemyAt(*game, 150.0f, 150.5f, 1000, 50.0);
    const auto second = addEnemyAt(*game, 150.5f, 200.0f, 1000, 10.0);
    tower->update(kStep, *game);
    // The picture below means something only if the two enemies have these roles, so they are
    // checked first.
    ASSERT_EQ(tower->target(), first);
    ASSERT_EQ(tower->secondTarget(), second);
    vek::gui::DrawContext context(m_target);
    tower->drawEffects(context);
    const sf::Image image = snapshot(m_target);
    const sf::Color blue(0, 0, 255, 255);
    EXPECT_EQ(image.getPixel(100, 150), blue);
    EXPECT_EQ(image.getPixel(150, 175), blue);
    // This point lies on the straight way from the tower to the second enemy, so background here
    // shows that the line bends through the first.
    EXPECT_EQ(image.getPixel(100, 175), kBackground);
    // Ten pixels below the second enemy, where the line has ended.
    EXPECT_EQ(image.getPixel(150, 210), kBackground);
}

TEST(TowerEffects, SplashRingAtAQuarterOfTheExplosion)
{
    auto game = startGame({"S...E"});
    auto tower =
        std::dynamic_pointer_cast<zelmo::cmn::TowerSplash>(game->createTower(zelmo::cmn::TowerKind::kSplash));
    tower->setPosition(100.0f, 100.0f);
    addEnemyAt(*game, 150.0f, 100.0f, 100000);
    tower->update(kStep, *game);
    // The shot sets the timer to its full length, from which the progress p below is counted.
    ASSERT_EQ(tower->explosionTimer(), 0.3);
    tower->update(0.075f, *game);  // p = 1 - 0.225 / 0.3 = 0.25
    // Starts with 5 points and radius 1, so that the values checked below can only come from
    // explosionRing().
    sf::CircleShape ring(1.0f, 5);
    tower->explosionRing(ring);
    // At p = 0.25 the hole's radius is a quarter of the outer one: 38.5 / 4 = 9.625.
    EXPECT_NEAR(ring.getRadius(), 9.625f, 1e-4f);
    EXPECT_NEAR(ring.getRadius() + ring.getOutlineThickness(), 38.5f, 1e-4f);
    // With the origin at the radius, the ring's position is its centre, here the enemy's place.
    EXPECT_EQ(ring.getOrigin(), sf::Vector2f(ring.getRadius(), ring.getRadius()));
    EXPECT_EQ(ring.getPosition(), sf::Vector2f(150.0f, 100.0f));
    EXPECT_EQ(ring.getPointCount(), 30u);
    EXPECT_EQ(ring.getOutlineColor(), sf::Color(40, 40, 40, 128));
    const auto line = tower->shotLine();
    EXPECT_EQ(line[0].position, sf::Vector2f(100.0f, 100.0f));
    EXPECT_EQ(line[0].color.a, 96);
    EXPECT_EQ(line[1].position, sf::Vector2f(150.0f, 100.0f));
}

TEST(TowerEffects, SlowWedgePointsAtTheTargetAndNarrows)
{
    const struct
    {
        float ex, ey;
        // Screen y grows downwards but the angles run counter-clockwise, so an enemy above the
        // tower at (100, 50) gives +pi/2. The last one is 30 to the right and 40 up, hence atan(40
        // / 30).
        double angle;
    } cases[] = {{150.0f, 100.0f, 0.0},
                 {100.0f, 50.0f, kPi / 2},
                 {50.0f, 100.0f, kPi},
                 {100.0f, 150.0f, -kPi / 2},
                 {130.0f, 60.0f, std::atan(40.0 / 30.0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ex << ", " << c.ey);
        auto game = startGame({"S...E"});
        auto tower =
            std::dynamic_pointer_cast<zelmo::cmn::TowerSlow>(game->createTower(zelmo::cmn::TowerKind::kSlow));
        tower->setPosition(100.0f, 100.0f);
        addEnemyAt(*game, c.ex, c.ey, 1000);
        tower->update(kStep, *game);
        ASSERT_EQ(tower->effectTimer(), 0.5);
        const vek::gfx::CircularSector wedge = tower->wedge();
        const double f = 0.26;
        // The wedge starts f beyond the aim line and covers 2f, back across it to the angle minus
        // f. As a share of the full circle that is 2f / 2pi = f / pi, about 0.083.
        EXPECT_NEAR(wedge.getStartAngle(), c.angle + f, 1e-5);
        EXPECT_NEAR(wedge.getPercent(), f / kPi, 1e-6);
        // Each enemy stands 50 from the tower, the last as a 30-40-50 triangle, and the wedge
        // reaches 10 further.
        EXPECT_NEAR(wedge.getRadius(), 50.0f + 10.0f, 1e-4f);
        EXPECT_EQ(wedge.getDirection(), 0);
        EXPECT_EQ(wedge.getPosition(), sf::Vector2f(100.0f, 100.0f));
    }
}

// Over half a second the wedge narrows to nothing: it is drawn in translucent black with 20
// points a full circle, its dark span across the aim line shrinks with the timer, and once the
// timer has run out nothing is drawn at all.
TEST(TowerEffects, SlowWedgeNarrowsAndIsGoneOnceItsTimerRunsOut)
{
    auto game = startGame({"S...E"});
    auto tower = std::dynamic_pointer_cast<zelmo::cmn::TowerSlow>(game->createTower(2));
    // The cast gives null if this kind is another class, and the lines below would dereference it.
    ASSERT_TRUE(tower);
    tower->setPosition(100.0f, 100.0f);
    addEnemyAt(*game, 150.0f, 100.0f, 1000);
    tower->update(kStep, *game);
    ASSERT_EQ(tower->effectTimer(), 0.5);

    sf::RenderTexture target;
    ASSERT_TRUE(target.create(200, 200));
    // Dark pixels of the column at x = 150, where the aim line is 50 px from the tower.
    const auto darkSpan = [&] {
        // White, because the wedge is translucent black and would not show on a black ground.
        target.clear(sf::Color::White);
        vek::gui::DrawContext context(target);
        tower->drawEffects(context);
        // The texture holds the finished picture only after display(), so this must come before
        // the copy.
        target.display();
        const sf::Image image = target.getTexture().copyToImage();
        int dark = 0;
        for (unsigned y = 0; y < 200; ++y) {
            const sf::Color c = image.getPixel(150, y);
            if (c != sf::Color::White) {
                // Black at alpha 128 over white.
                EXPECT_NEAR(c.r, 127, 1);
                EXPECT_EQ(c.r, c.g);
                EXPECT_EQ(c.r, c.b);
                ++dark;
            }
        }
        return dark;
    };

    const vek::gfx::CircularSector first = tower->wedge();
    EXPECT_EQ(first.getPointCount(), 20);
    const sf::VertexArray fan = first.filledFan();
    ASSERT_GT(fan.getVertexCount(), 2u);
    for (std::size_t i = 0; i < fan.getVertexCount(); ++i) {
        EXPECT_EQ(fan[i].color, sf::Color(0, 0, 0, 128)) << "vertex " << i;
    }
    const int atShot = darkSpan();
    // 0.52 rad at 50 px: about 27 px across.
    EXPECT_GE(atShot, 22);
    EXPECT_LE(atShot, 30);

    double lastPercent = first.getPercent();
    // Stays -1 if the loop ends before step 15, and then the lower limit checked below fails.
    int halfway = -1;
    int steps = 0;
    while (tower->effectTimer() > 0.0) {
        tower->update(kStep, *game);
        ++steps;
        // On the last step the timer is at zero and there is no narrower wedge left to measure.
        if (tower->effectTimer() <= 0.0) {
            break;
        }
        const double percent = tower->wedge().getPercent();
        EXPECT_LT(percent, lastPercent) << "narrower at every step";
        lastPercent = percent;
        // Step 15 of 30 is a quarter of a second, half of the timer.
        if (steps == 15) {
            halfway = darkSpan();
        }
    }
    EXPECT_EQ(steps, 30) << "half a second of 1/60 s steps";
    EXPECT_LT(halfway, atShot);
    // Half the time leaves about half the span: from 27 pixels to 13, with 3 allowed either way
    // for pixel rounding.
    EXPECT_GE(halfway, atShot / 2 - 3);
    EXPECT_LE(halfway, atShot / 2 + 3);
    EXPECT_EQ(darkSpan(), 0) << "nothing drawn once the timer has run out";
}
