/*
 * Runs the simulator's map check as a separate program and compares its exit status and standard
 * error with the expected text. The cases move from single map files, through packages rebuilt
 * with members removed, replaced or damaged, to wrong option combinations. The last tests hold the
 * other ways of reaching the same findings, playing a map and previewing it with the asset
 * generator, to the wording of the check. Warnings leave the status at 0, an unreadable or
 * malformed input gives 1 and wrong usage gives 2.
 */
#include "zelmosimfixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelmosimtest;

// Compares whole texts, so the order of the findings, their line and column numbers and their
// wording are all fixed here. A map with warnings still ends with status 0.
TEST_F(ZelmoSim, CheckPrintsTheMapFindings)
{
    // The findings as the corridor fixtures place them: the map text starts on line 8 after
    // "  <map>", its rows are lines 9 to 11.
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--check", "corridor.xml"}, 0, ""},
        {{"--check", "nostart.xml"},
         0,
         "nostart.xml:8:8: warning: the map has no start tile (a def with start=\"1\" used in the map "
         "text)\n"},
        {{"--check", "faults.xml"},
         0,
         "faults.xml:10:1: warning: start tile (0, 1) has no route to an end tile; enemies entering there "
         "count "
         "as arrived at once\n"
         "faults.xml:10:6: warning: '?' has no def; the game skips it\n"
         "faults.xml:10:9: warning: no route from a start tile leads to the end tile (7, 1)\n"
         "faults.xml:11:8: warning: row 3 has 7 tiles, the map is 8 wide; the game fills the rest with "
         "impassable "
         "tiles of tileset column 0\n"},
        {{"--check", "broken.xml"}, 1, "broken.xml:13:1: error: XML error: Error reading end tag.\n"},
        {{"--check", "missing.xml"}, 1, "zelmo-sim: cannot read map missing.xml\n"},
        {{"--check", "corridor.xml", "--package", "missing.dat"},
         1,
         "zelmo-sim: cannot read package missing.dat: no such file\n"},
    };
    for (const auto& c : cases) {
        // Names the failing case by its map file; each case has at least two arguments, so the
        // index is valid.
        SCOPED_TRACE(c.args[1]);
        // The shipped package goes first and the case's arguments follow. The last case thus gives
        // --package twice, and its expected message shows that the later one counts.
        std::vector<std::string> args = {"--package", kPackage};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome result = run(args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        // Findings belong on standard error; standard output stays empty even for a faulty map.
        EXPECT_EQ(result.out, "");
    }
}

// The game draws the package's own map white only when there is no tileset to load: a map the
// package loads before its tileset (without a readable meta.xml, or one whose deps of the map
// leave it out) takes it when a game starts.
TEST_F(ZelmoSim, CheckSaysWhenThePackagesMapWouldLackItsTileset)
{
    const std::string map = "zelmo/zelmo_map.xml";
    const std::string tileset = "zelmo/zelmo_tileset.png";
    // Each case starts from the full list of shipped members and changes just what its name says,
    // so a differing message can be traced to that change.
    const std::vector<Member> shipped = shippedMembers();
    const std::string white = "; the game draws the map without pictures\n";
    const struct
    {
        const char* name;
        std::string package;
        // The complete standard error; an empty string means that the check has nothing to report.
        std::string err;
    } cases[] = {
        {"as built", packageOf(shipped), ""},
        {"without meta.xml", packageOf(without(shipped, "meta.xml")), ""},
        {"meta.xml failing its check", packageOf(shipped, "meta.xml"), ""},
        {"meta.xml without the map's deps",
         packageOf(replacing(shipped, "meta.xml",
                             "<VEK><PackageMeta><res file=\"" + map + "\"/></PackageMeta></VEK>")),
         ""},
        {"no tileset", packageOf(without(shipped, tileset)),
         "p.dat: warning: no tileset " + tileset + " in the package" + white},
        {"no tileset and no meta.xml", packageOf(without(without(shipped, "meta.xml"), tileset)),
         "p.dat: warning: no tileset " + tileset + " in the package" + white},
        {"a tileset failing its check", packageOf(shipped, tileset),
         "p.dat: warning: the tileset " + tileset + " in the package is damaged (CRC mismatch)" + white},
        {"meta.xml that is not XML", packageOf(replacing(shipped, "meta.xml", "<VEK><PackageMeta>")),
         "p.dat: warning: meta.xml is not well-formed XML; the game loads nothing of this package\n"},
        {"no map of its own", packageOf(without(without(shipped, "meta.xml"), map)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, which lets the expected messages begin with a fixed
        // name.
        writeFile(dir / "p.dat", c.package);
        const Outcome result = run({"--package", "p.dat", "--check", "corridor.xml"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, c.err);
        // The check has to leave the package byte for byte as it was, also when it finds damage in
        // it.
        EXPECT_EQ(readFile(dir / "p.dat"), c.package);
    }
    // A picture file of that name in the folder serves where the package's does not.
    writeFile(dir / "p.dat", packageOf(without(shipped, tileset)));
    // The member name serves as a relative path here, so its folder has to exist before the
    // picture is written.
    fs::create_directories(dir / "zelmo");
    writeFile(dir / tileset, "any bytes: the file is there to be read");
    // The same package without a tileset gave a warning in the loop above; the file in the folder
    // is the one difference.
    EXPECT_EQ(run({"--package", "p.dat", "--check", "corridor.xml"}).err, "");
}

TEST_F(ZelmoSim, CheckWithPlayOptionsIsWrongUsage)
{
    // Checking excludes the options for playing in either order, and --check without a value is
    // refused too.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--check", "corridor.xml", "--waves", "3"},
          std::vector<std::string>{"--map", "corridor.xml", "--check", "x"},
          std::vector<std::string>{"--check"}}) {
        SCOPED_TRACE(args.size());
        const Outcome result = run(args);
        EXPECT_EQ(result.status, 2);
        // Searched for anywhere in the text, because a message about the particular mistake may
        // come before the usage.
        EXPECT_NE(result.err.find("usage: zelmo-sim"), std::string::npos) << result.err;
    }
}

TEST_F(ZelmoSim, CheckComparesTheTilePicturesWithThePackagesTileset)
{
    const Outcome result = run({"--package", kPackage, "--check", "pictures.xml"});
    EXPECT_EQ(result.status, 0);
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix. The text stops before the last column number, which keeps the test independent of
    // the tileset's width.
    EXPECT_EQ(result.err.rfind(
                  "pictures.xml:6:5: warning: def '-': tex_x 999 is outside the tileset, which has the "
                  "columns 0 to ",
                  0),
              0u)
        << result.err;
}

// A warning is printed and the game is still played, whereas an XML error ends the run with status
// 1. In that case a line naming the map comes before the finding.
TEST_F(ZelmoSim, PlayingAnEditedMapPrintsItsFindingsFirst)
{
    const Outcome played = play("nostart.xml", "", "1");
    EXPECT_EQ(played.status, 0);
    EXPECT_EQ(played.err, "nostart.xml:8:8: warning: the map has no start tile (a def with start=\"1\" used "
                          "in the map text)\n");
    const Outcome refused = play("broken.xml", "", "1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "zelmo-sim: map broken.xml is not a valid map file\n"
                           "broken.xml:13:1: error: XML error: Error reading end tag.\n");
    // The map is refused before the first wave is announced, so no partial output appears.
    EXPECT_EQ(refused.out, "");
}

// The two programs are compared with each other rather than with fixed text; most of that text is
// pinned by the check tests above. The list includes a map that fails, so the error status has to
// agree as well.
TEST_F(ZelmoSim, ThePreviewGivesTheSameFindings)
{
    for (const char* file : {"corridor.xml", "nostart.xml", "faults.xml", "broken.xml", "pictures.xml"}) {
        SCOPED_TRACE(file);
        const Outcome checked = run({"--package", kPackage, "--check", file});
        // The preview picture goes to the outputs folder, apart from the maps. No package is
        // passed here, yet the findings about the tile pictures must match those of the check.
        const Outcome previewed = runTool(ZELMO_ASSETGEN_PATH, {"--preview", file, (outputs / "preview.png")},
                                          dir.path().string(), outputs);
        EXPECT_EQ(previewed.err, checked.err);
        EXPECT_EQ(previewed.status, checked.status);
    }
}
