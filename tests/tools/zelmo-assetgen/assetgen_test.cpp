// Runs the picture generator as the build runs it and checks what it writes.

#include "generatorrun.hpp"
#include "sheets.hpp"
#include "support/tempfiles.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Sizes in pixels of one tile in the tileset and one frame in the enemy sheet. The tests multiply
// them by a column or row number to find a picture.
constexpr int kTile = 48;
constexpr int kEnemyW = 48;
constexpr int kEnemyH = 56;
// Tileset columns that hold towers. The opacity test treats every column not named here as
// terrain.
constexpr int kTowerColumns[] = {1, 6, 7, 8};
// Column and row of the first frame of each enemy kind. A block is 4 columns wide, one per facing,
// and 5 rows high, so the last kind starts at column 4, row 5, which is pixel 192, 280.
constexpr int kBlocks[4][2] = {{0, 0}, {4, 0}, {0, 5}, {4, 5}};

// Generates the pictures once for every test of this program.
class GeneratedPictures : public ::testing::Test
{
protected:
    // googletest calls this once before the first test of the fixture, so the generator runs a
    // single time for the whole group. The tests share the loaded pictures and must only read
    // them.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<zelmo::test::TempDir>("zelmo-assetgen");
        ASSERT_EQ(runGenerator(shellArg(dir())), 0);
        ASSERT_TRUE(s_tileset.loadFromFile(dir() + "/zelmo_tileset.png"));
        ASSERT_TRUE(s_enemies.loadFromFile(dir() + "/zelmo_enemyset.png"));
    }

    // Destroying the TempDir deletes the generated files; the loaded images are separate copies in
    // memory.
    static void TearDownTestSuite() { s_dir.reset(); }

    // Valid only between SetUpTestSuite and TearDownTestSuite, while s_dir points to a folder.
    static std::string dir() { return s_dir->path().string(); }

    // Counts the pixels of a rectangle that are fully opaque, or fully transparent when opaque is
    // false. A half-transparent pixel is in neither count, so a result equal to the area means
    // that the whole rectangle is of one kind. The rectangle must lie inside the picture.
    static int countAlpha(const sf::Image& img, int x0, int y0, int w, int h, bool opaque)
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const auto a = img.getPixel(unsigned(x), unsigned(y)).a;
                n += opaque ? (a == 255) : (a == 0);
            }
        return n;
    }

    // The pixels of one tile as a string, to compare tiles with each other.
    static std::string tileBytes(const sf::Image& img, int x0, int y0, int w, int h)
    {
        std::string s;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const sf::Color c = img.getPixel(unsigned(x), unsigned(y));
                // Four characters per pixel, alpha included, so a 48 x 48 tile gives 9216
                // characters and two strings are equal only if every pixel is.
                s += {char(c.r), char(c.g), char(c.b), char(c.a)};
            }
        return s;
    }

    static std::unique_ptr<zelmo::test::TempDir> s_dir;
    static sf::Image s_tileset;
    static sf::Image s_enemies;
};

// Static members declared in the class need one definition outside it.
std::unique_ptr<zelmo::test::TempDir> GeneratedPictures::s_dir;
sf::Image GeneratedPictures::s_tileset;
sf::Image GeneratedPictures::s_enemies;

// Runs the generator again into a second folder and compares a choice of pictures and sounds byte
// by byte. Anything that differs from run to run, such as a time or an unseeded random number,
// would show up here.
TEST_F(GeneratedPictures, SecondRunWritesTheSameBytes)
{
    const zelmo::test::TempDir other("zelmo-assetgen");
    ASSERT_EQ(runGenerator(shellArg(other.path().string())), 0);
    for (const char* name : {"zelmo_tileset.png", "zelmo_enemyset.png", "zelmo_icon_32.png",
                             "zelmo_icon_256.png", "sounds/laser.ogg", "sounds/gameover.ogg"}) {
        SCOPED_TRACE(name);
        const std::string first = zelmo::test::readFile(dir() + "/" + name);
        // readFile returns an empty string for a missing file, so without this check two missing
        // files would count as equal.
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, zelmo::test::readFile(other / name));
    }
}

TEST_F(GeneratedPictures, IconAtEverySizeIsARoundedTileWithTheRedTurret)
{
    // The points to look at are fractions of the size, so the same checks fit each icon. For 32
    // the turret point is 20, 18 and for 256 it is 160, 144.
    for (unsigned size : {32u, 48u, 64u, 128u, 256u}) {
        SCOPED_TRACE(size);
        sf::Image icon;
        ASSERT_TRUE(icon.loadFromFile(dir() + "/zelmo_icon_" + std::to_string(size) + ".png"));
        ASSERT_EQ(icon.getSize(), sf::Vector2u(size, size));
        // Rounded corners stay transparent; the middle of every edge is the tile's opaque rim.
        EXPECT_EQ(icon.getPixel(0, 0).a, 0);
        EXPECT_EQ(icon.getPixel(size - 1, size - 1).a, 0);
        EXPECT_EQ(icon.getPixel(1, size / 2).a, 255);
        EXPECT_EQ(icon.getPixel(size - 2, size / 2).a, 255);
        // The turret right of the middle is red at every size, so the icon reads at 32 px too.
        const sf::Color middle = icon.getPixel(size / 2 + size / 8, size / 2 + size / 16);
        EXPECT_GT(middle.r, 120) << int(middle.r) << "," << int(middle.g) << "," << int(middle.b);
        // Red must be more than twice as strong as green and blue, which rules out a bright grey
        // or orange that would pass the first check alone.
        EXPECT_GT(middle.r, 2 * middle.g);
        EXPECT_GT(middle.r, 2 * middle.b);
    }
}

// The other tests compute pixel positions from these sizes. The enemy sheet must be 384 x 560
// pixels, and the tileset one row of whole tiles with at least 9 columns.
TEST_F(GeneratedPictures, PicturesHaveTheirLayoutSizes)
{
    EXPECT_EQ(s_tileset.getSize().y, unsigned(kTile));
    EXPECT_EQ(s_tileset.getSize().x % kTile, 0u);
    EXPECT_GT(s_tileset.getSize().x, unsigned(8 * kTile));  // the tower columns go up to 8
    EXPECT_EQ(s_enemies.getSize().x, unsigned(8 * kEnemyW));
    EXPECT_EQ(s_enemies.getSize().y, unsigned(10 * kEnemyH));
}

// Checks every column of the tileset: a terrain tile must be opaque in all 2304 pixels, while a
// tower tile needs clear corners and a solid middle.
TEST_F(GeneratedPictures, TowersStandOnTransparentGroundAndTerrainIsOpaque)
{
    const int columns = int(s_tileset.getSize().x) / kTile;
    for (int col = 0; col < columns; ++col) {
        SCOPED_TRACE("column " + std::to_string(col));
        const int x0 = col * kTile;
        bool tower = false;
        for (int t : kTowerColumns)
            tower |= t == col;
        if (!tower) {
            // A hole in a terrain tile would show the window's background through the map.
            EXPECT_EQ(countAlpha(s_tileset, x0, 0, kTile, kTile, true), kTile * kTile);
            continue;
        }
        // Every corner of a tower tile is see-through, so the terrain under the tower shows.
        for (int cx : {0, kTile - 4})
            for (int cy : {0, kTile - 4})
                EXPECT_EQ(countAlpha(s_tileset, x0 + cx, cy, 4, 4, false), 16)
                    << "corner " << cx << "," << cy;
        // At least 461 of the 2304 pixels are clear, so a tower cannot fill its tile except for
        // the corners.
        EXPECT_GT(countAlpha(s_tileset, x0, 0, kTile, kTile, false), kTile * kTile / 5);
        // ... and the tower itself is solid in the middle of the tile.
        EXPECT_EQ(countAlpha(s_tileset, x0 + 20, 20, 8, 8, true), 64);
    }
}

// Which edges of a terrain tile the road crosses.
struct Openings
{
    // The tile's column in the tileset.
    int column;
    bool left, right, up, down;
};

// The expected road shape of each terrain tile. The seam test goes through this table, so a new
// terrain column is covered only once it has a row here. The base has a single opening, on the
// left, where the road ends.
constexpr Openings kTerrain[] = {
    {assetgen::kGrass, false, false, false, false},
    {assetgen::kPathAcross, true, true, false, false},
    {assetgen::kEntrance, true, true, false, false},
    {assetgen::kBase, true, false, false, false},
    {assetgen::kRocks, false, false, false, false},
    {assetgen::kPathDown, false, false, true, true},
    {assetgen::kPathRightDown, false, true, false, true},
    {assetgen::kPathLeftDown, true, false, false, true},
    {assetgen::kPathUpRight, false, true, true, false},
    {assetgen::kPathUpLeft, true, false, true, false},
    {assetgen::kGrassFlowers, false, false, false, false},
    {assetgen::kGrassTufts, false, false, false, false},
    {assetgen::kBush, false, false, false, false},
    {assetgen::kPond, false, false, false, false},
};

TEST_F(GeneratedPictures, TerrainTilesJoinWithoutSeams)
{
    // Stops the test when the sheet and the generator's own column count disagree, because the
    // column numbers below would then mean other tiles.
    ASSERT_EQ(int(s_tileset.getSize().x) / kTile, assetgen::kTilesetColumns);
    // Whether pixel i of a tile's edge (0 left, 1 right, 2 top, 3 bottom) is plain grass.
    auto grassEdge = [](int col, int side, int i) {
        // Side 0 or 1 fixes x and lets i run down the edge; side 2 or 3 fixes y and lets i run
        // across it. The pixel is compared with the one at the same place in the grass tile, so
        // the grass may have a pattern.
        const int x = side == 0 ? 0 : side == 1 ? kTile - 1 : i;
        const int y = side == 2 ? 0 : side == 3 ? kTile - 1 : i;
        return s_tileset.getPixel(unsigned(col * kTile + x), unsigned(y)) ==
               s_tileset.getPixel(unsigned(assetgen::kGrass * kTile + x), unsigned(y));
    };
    // Where the road crosses an edge: the first and last pixel that is not plain grass.
    auto roadSpan = [&](int col, int side) {
        // Both stay -1 when the whole edge is grass. A missing road therefore fails the check that
        // its first pixel lies beyond 4.
        int first = -1, last = -1;
        for (int i = 0; i < kTile; ++i)
            if (!grassEdge(col, side, i)) {
                first = first < 0 ? i : first;
                last = i;
            }
        return std::pair<int, int>(first, last);
    };
    for (const Openings& t : kTerrain) {
        SCOPED_TRACE("column " + std::to_string(t.column));
        const bool open[4] = {t.left, t.right, t.up, t.down};
        for (int side = 0; side < 4; ++side) {
            if (open[side]) {
                const auto span = roadSpan(t.column, side);
                // Together these leave at least 5 pixels of grass at either end of the edge and
                // make the road at least 26 pixels wide.
                EXPECT_GT(span.first, 4) << "side " << side;
                EXPECT_LT(span.second, kTile - 5) << "side " << side;
                EXPECT_GT(span.second - span.first, 24) << "side " << side;
                continue;
            }
            // A closed edge is plain grass, so it joins any neighbour as two grass tiles join.
            for (int i = 0; i < kTile; ++i)
                ASSERT_TRUE(grassEdge(t.column, side, i)) << "side " << side << " pixel " << i;
        }
    }
    // Wherever a road leaves one tile, it enters the next at the same width and place.
    for (const Openings& a : kTerrain) {
        // The loops go through all ordered pairs, a tile with itself included, so comparing right
        // with left and down with up covers each possible join. Both ends of the road may differ
        // by one pixel.
        for (const Openings& b : kTerrain) {
            SCOPED_TRACE("columns " + std::to_string(a.column) + " and " + std::to_string(b.column));
            if (a.right && b.left) {
                const auto out = roadSpan(a.column, 1), in = roadSpan(b.column, 0);
                EXPECT_LE(std::abs(out.first - in.first), 1);
                EXPECT_LE(std::abs(out.second - in.second), 1);
            }
            if (a.down && b.up) {
                const auto out = roadSpan(a.column, 3), in = roadSpan(b.column, 2);
                EXPECT_LE(std::abs(out.first - in.first), 1);
                EXPECT_LE(std::abs(out.second - in.second), 1);
            }
        }
    }
}

TEST_F(GeneratedPictures, TowerSpritesDifferFromEachOther)
{
    // A set keeps equal strings once, so a size of 4 means that no two towers look the same.
    std::set<std::string> sprites;
    for (int t : kTowerColumns)
        sprites.insert(tileBytes(s_tileset, t * kTile, 0, kTile, kTile));
    EXPECT_EQ(sprites.size(), 4u);
}

TEST_F(GeneratedPictures, EnemyBlocksHoldCentredWalkingFrames)
{
    // Each kind and facing is one column of five tiles: an empty one at the top, then four walking
    // frames. Kind 1 with facing 2, for example, starts at column 6, x 288.
    for (int kind = 0; kind < 4; ++kind) {
        for (int facing = 0; facing < 4; ++facing) {
            SCOPED_TRACE("kind " + std::to_string(kind) + " facing " + std::to_string(facing));
            const int x0 = (kBlocks[kind][0] + facing) * kEnemyW;
            const int y0 = kBlocks[kind][1] * kEnemyH;
            EXPECT_EQ(countAlpha(s_enemies, x0, y0, kEnemyW, kEnemyH, false), kEnemyW * kEnemyH)
                << "row 0 is unused";
            std::set<std::string> frames;
            for (int frame = 1; frame <= 4; ++frame) {
                const int fy = y0 + frame * kEnemyH;
                frames.insert(tileBytes(s_enemies, x0, fy, kEnemyW, kEnemyH));
                // The game draws the tile 24 pixels left of and 30 above the enemy's centre.
                long sx = 0, sy = 0, n = 0;
                // Adds up the positions of the opaque pixels to find the middle of the figure.
                // Soft edges and half-transparent shadows do not count.
                for (int y = 0; y < kEnemyH; ++y)
                    for (int x = 0; x < kEnemyW; ++x)
                        if (s_enemies.getPixel(unsigned(x0 + x), unsigned(fy + y)).a == 255) {
                            sx += x;
                            sy += y;
                            ++n;
                        }
                // Also protects the divisions below from a count of zero.
                ASSERT_GT(n, 200) << "frame " << frame << " is empty";
                // Adding 0.5 moves from a pixel's index to its centre. The middle of the figure
                // may be up to 4 pixels off 24 across and 7 off 30 down, which leaves room for the
                // movement of the walk.
                EXPECT_NEAR(double(sx) / double(n) + 0.5, 24.0, 4.0) << "frame " << frame;
                EXPECT_NEAR(double(sy) / double(n) + 0.5, 30.0, 7.0) << "frame " << frame;
                // The figure keeps clear of the tile's border.
                EXPECT_EQ(countAlpha(s_enemies, x0, fy, kEnemyW, 2, false), kEnemyW * 2);
                EXPECT_EQ(countAlpha(s_enemies, x0, fy + kEnemyH - 2, kEnemyW, 2, false), kEnemyW * 2);
            }
            // Two of the four frames may be identical, as when a walk passes through the same pose
            // twice.
            EXPECT_GE(frames.size(), 3u) << "the walk needs visibly different frames";
        }
    }
}

// A wrong number of arguments gives status 2; a path that cannot be read or written gives status
// 1.
TEST(AssetGenCommandLine, ReportsUsageAndWriteErrors)
{
    EXPECT_EQ(runGenerator(""), 2);
    EXPECT_EQ(runGenerator("a b"), 2);
    EXPECT_EQ(runGenerator("--preview only-map.xml"), 2);
    EXPECT_EQ(runGenerator("/nonexistent-dir/for/zelmo"), 1);
    EXPECT_EQ(runGenerator("--preview /nonexistent/map.xml /nonexistent/out.png"), 1);
}

TEST(AssetGenPreview, ReportsTheRouteOfAMap)
{
    const zelmo::test::TempDir temp("zelmo-assetgen");
    const std::string dir = temp.path().string();
    // S . . # / # . . # / # . . E: the shortest walk has 6 tiles; two passable tiles stay off it.
    {
        // The block around the stream closes it, so the map is completely on disk before the
        // generator reads it.
        std::ofstream map(dir + "/map.xml");
        map << "<VEK24HZELMOMap width=\"4\" height=\"3\"><types>"
               "<def id=\"S\" tex_x=\"3\" passable=\"1\" start=\"1\"/>"
               "<def id=\"E\" tex_x=\"4\" passable=\"1\" end=\"1\"/>"
               "<def id=\".\" tex_x=\"0\" passable=\"1\"/><def id=\"#\" tex_x=\"2\"/>"
               "</types><map>\nS..#\n#..#\n#..E\n</map></VEK24HZELMOMap>";
    }
    std::string out;
    ASSERT_EQ(
        runGenerator("--preview " + shellArg(dir + "/map.xml") + " " + shellArg(dir + "/preview.png"), &out),
        0);
    EXPECT_NE(out.find("size 4 x 3, starts 1, ends 1"), std::string::npos) << out;
    // From S to E takes 3 steps right and 2 down, so 6 tiles with both ends; a diagonal step would
    // make it shorter. Of the 8 passable tiles 2 remain, and the 4 buildable ones are the # tiles.
    EXPECT_NE(out.find("route 6 tiles, passable tiles off the route 2, buildable tiles within 150 px 4"),
              std::string::npos)
        << out;
    sf::Image preview;
    ASSERT_TRUE(preview.loadFromFile(dir + "/preview.png"));
    EXPECT_EQ(preview.getSize(), sf::Vector2u(4 * kTile, 3 * kTile));
}

TEST(AssetGenPreview, MapsWithFaults)
{
    const zelmo::test::TempDir temp("zelmo-assetgen");
    const std::string dir = temp.path().string();
    // Start of the map text for both rows: a strip of three tiles in which S and E are already
    // defined and the third tile, f, is left to the row.
    const std::string head = "<VEK24HZELMOMap width=\"3\" height=\"1\"><types>"
                             "<def id=\"S\" tex_x=\"3\" passable=\"1\" start=\"1\"/>"
                             "<def id=\"E\" tex_x=\"4\" passable=\"1\" end=\"1\"/>";
    const struct
    {
        const char* name;
        std::string map;
        int status;
    } cases[] = {
        // A picture far outside the tileset leaves its tile black instead of reading past the tileset.
        {"tex_x outside", head + "<def id=\"f\" tex_x=\"5000\"/></types><map>\nSEf\n</map></VEK24HZELMOMap>",
         0},
        {"refused by the game", head + "</types><map>\nSEf\n</map>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before the generator starts.
        std::ofstream(dir + "/map.xml") << c.map;
        // Removes the picture of the row before, so that a preview found afterwards was written by
        // this run.
        std::filesystem::remove(dir + "/preview.png");
        EXPECT_EQ(
            runGenerator("--preview " + shellArg(dir + "/map.xml") + " " + shellArg(dir + "/preview.png")),
            c.status);
        sf::Image preview;
        if (c.status != 0) {
            EXPECT_FALSE(std::filesystem::exists(dir + "/preview.png"));
            continue;
        }
        ASSERT_TRUE(preview.loadFromFile(dir + "/preview.png"));
        ASSERT_EQ(preview.getSize(), sf::Vector2u(3 * kTile, kTile));
        // The first point lies in the third tile, at 101, 5, and must be black. The second lies in
        // the tile of E and must not be, so a picture that is black all over fails.
        EXPECT_EQ(preview.getPixel(2 * kTile + 5, 5), sf::Color::Black);
        EXPECT_NE(preview.getPixel(kTile + 5, 5), sf::Color::Black);
    }
}

}  // namespace
