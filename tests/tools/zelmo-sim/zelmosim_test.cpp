/*
 * Plays small fixture maps and the shipped map by running the simulator as a separate program with
 * a plan of player actions. Its standard output, a "New wave" text line per wave plus JSON lines
 * for actions, waves and the end, is split into lines or parsed into key and value pairs and
 * compared. The cash in these lines carries over from action to action and wave to wave, so the
 * order of a plan's lines decides many of the expected results. Other tests cover refused plans,
 * options, maps and packages, where the status is 2 for usage and plan mistakes and 1 for a map or
 * package that cannot be used.
 */
#include "zelmosimfixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zelmosimtest;

// Compares the complete output of two runs as text, so any difference in timing, cash or kills
// shows.
TEST_F(ZelmoSim, SamePlanGivesTheSameOutputOnEveryRun)
{
    const std::string plan = "1 build 1 3 0\n1 build 0 5 2\n";
    const Outcome first = play("corridor.xml", plan, "3");
    const Outcome second = play("corridor.xml", plan, "3");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    // Something happened worth comparing: the towers scored.
    const std::vector<Fields> lines = events(first.out);
    // The end line comes last and the last wave line just before it, which is why the index counts
    // from the back; this check keeps that index in range.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(valueOf(lines[lines.size() - 2], "kills"), "0");
}

TEST_F(ZelmoSim, ActionAndWaveLinesOnTheCorridor)
{
    // One laser tower; the second build is on the road. The one tower cannot stop the wave, so
    // the game ends in wave 1 and only the kills were paid (no wave bonus).
    const Outcome result =
        play("corridor.xml", "# towers\n1 build 0 3 0  # beside the road\n\n1 build 0 3 1\n", "5");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    // One "New wave" text line, two actions, one wave and the end. The comment and the blank line
    // of the plan leave no trace in the output.
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_EQ(lines[0], "New wave: hp: 55");

    const std::vector<Fields> parsed = events(result.out);
    // The text line is not an event, so each parsed event sits one place lower than its line:
    // parsed[0] belongs to lines[1].
    ASSERT_EQ(parsed.size(), 4u);
    EXPECT_EQ(keysOf(parsed[0]), kBuildKeys);
    EXPECT_EQ(lines[1],
              R"({"event":"action","wave":1,"action":"build","kind":0,"x":3,"y":0,"ok":true,"cash":50})");
    EXPECT_EQ(
        lines[2],
        R"({"event":"action","wave":1,"action":"build","kind":0,"x":3,"y":1,"ok":false,"cash":50,"reason":"road"})");

    const Fields& wave = parsed[2];
    EXPECT_EQ(keysOf(wave), kWaveKeys);
    EXPECT_EQ(valueOf(wave, "event"), "wave");
    EXPECT_EQ(valueOf(wave, "wave"), "1");
    EXPECT_EQ(valueOf(wave, "lives"), "0");
    const int kills = std::stoi(valueOf(wave, "kills"));
    EXPECT_GT(kills, 0);
    // Of the 100 cash at the start, the tower took 50, and each kill paid 1. A wave bonus would
    // make the sum too large, so this also shows that a lost wave pays none.
    EXPECT_EQ(std::stoi(valueOf(wave, "cash")), 50 + kills);
    EXPECT_GT(std::stoi(valueOf(wave, "steps")), 0);

    EXPECT_EQ(keysOf(parsed[3]), kEndKeys);
    // The number of kills is not fixed by the test, so the expected end line takes its cash from
    // the wave line.
    EXPECT_EQ(lines[4], "{\"event\":\"end\",\"waves\":1,\"lives\":0,\"cash\":" + valueOf(wave, "cash") + "}");
}

// The 871 steps per wave follow from 30 attempts with 29 gaps of 30 steps between them, 870, plus
// the step of the first attempt.
TEST_F(ZelmoSim, UpgradeAndSellFigures)
{
    // Without a start tile no enemy enters: every wave takes its 30 release attempts, 30 steps
    // apart, and pays its bonus.
    const std::string plan = "1 build 0 2 0\n"
                             "3 upgrade 2 0\n"
                             "3 sell 2 0\n"
                             "3 sell 2 0     # already sold\n"
                             "3 upgrade 2 0  # sold towers are gone for the player\n"
                             "3 build 0 2 0  # the sold tower leaves its tile at the next step\n"
                             "3 upgrade 6 2  # no tower there\n"
                             "4 build 0 2 0\n";
    // The cash runs 100 - 50 = 50, then 60 and 70 after two bonuses of 10. The upgrade takes 62
    // and leaves 8, and the sale returns 56, half of the 112 spent, which makes 64. Refused
    // actions change nothing. Wave 3 pays 10 for 74, the new tower leaves 24, and wave 4 pays 11
    // for 35.
    const Outcome result = play("nostart.xml", plan, "4");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> expected = {
        "New wave: hp: 55",
        R"({"event":"action","wave":1,"action":"build","kind":0,"x":2,"y":0,"ok":true,"cash":50})",
        R"({"event":"wave","wave":1,"steps":871,"lives":10,"cash":60,"kills":0})",
        "New wave: hp: 70",
        R"({"event":"wave","wave":2,"steps":871,"lives":10,"cash":70,"kills":0})",
        "New wave: hp: 95",
        R"({"event":"action","wave":3,"action":"upgrade","x":2,"y":0,"ok":true,"cash":8})",
        R"({"event":"action","wave":3,"action":"sell","x":2,"y":0,"ok":true,"cash":64})",
        R"({"event":"action","wave":3,"action":"sell","x":2,"y":0,"ok":false,"cash":64,"reason":"no_tower"})",
        R"({"event":"action","wave":3,"action":"upgrade","x":2,"y":0,"ok":false,"cash":64,"reason":"no_tower"})",
        R"({"event":"action","wave":3,"action":"build","kind":0,"x":2,"y":0,"ok":false,"cash":64,"reason":"occupied"})",
        R"({"event":"action","wave":3,"action":"upgrade","x":6,"y":2,"ok":false,"cash":64,"reason":"no_tower"})",
        R"({"event":"wave","wave":3,"steps":871,"lives":10,"cash":74,"kills":0})",
        "New wave: hp: 130",
        R"({"event":"action","wave":4,"action":"build","kind":0,"x":2,"y":0,"ok":true,"cash":24})",
        R"({"event":"wave","wave":4,"steps":871,"lives":10,"cash":35,"kills":0})",
        R"({"event":"end","waves":4,"lives":10,"cash":35})",
    };
    // Compares the whole run at once, so an extra line, a missing one or a changed order fails
    // too.
    EXPECT_EQ(linesOf(result.out), expected);
    for (const Fields& line : events(result.out)) {
        const std::string event = valueOf(line, "event");
        if (event == "action") {
            // A copy, so adding the reason below does not change the shared key list. Build lines
            // carry the kind in addition, which upgrade and sell lines lack.
            std::vector<std::string> keys = valueOf(line, "action") == "build" ? kBuildKeys : kActionKeys;
            if (valueOf(line, "ok") == "false") {
                // The reason is the last key, and it is present just on refused lines.
                keys.push_back("reason");
            }
            EXPECT_EQ(keysOf(line), keys);
        }
    }
}

// The cases form one plan and depend on their order. The first build fails for lack of cash and
// leaves the tile free, the later one succeeds there with 50 left. That is enough for another such
// tower, so the repeat is refused for the tile, but too little for the upgrade at 62.
TEST_F(ZelmoSim, RefusedActionsSayWhy)
{
    // The corridor without a start: no enemy takes the cash or the towers during the wave.
    const struct
    {
        const char* action;
        const char* ok;
        // Empty for a successful action, whose line must then have no reason at all.
        const char* reason;
    } cases[] = {
        {"1 build 3 2 0", "false", "no_cash"},  // 175 for the splash tower, 100 in hand
        {"1 build 0 3 1", "false", "road"},    {"1 build 0 8 0", "false", "off_map"},
        {"1 build 0 2 0", "true", ""},         {"1 build 0 2 0", "false", "occupied"},
        {"1 upgrade 2 0", "false", "no_cash"}, {"1 upgrade 5 0", "false", "no_tower"},
        {"1 sell 5 0", "false", "no_tower"},   {"1 upgrade 0 3", "false", "off_map"},
        {"1 sell 99 0", "false", "off_map"},
    };
    std::string plan;
    for (const auto& c : cases) {
        plan += std::string(c.action) + "\n";
    }
    const Outcome result = play("nostart.xml", plan, "1");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<Fields> parsed = events(result.out);
    // One line per action, then the wave and the end.
    ASSERT_EQ(parsed.size(), std::size(cases) + 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].action);
        const Fields& line = parsed[i];
        EXPECT_EQ(valueOf(line, "ok"), cases[i].ok);
        if (*cases[i].reason) {
            // Guards the calls to back() below, which need a line with at least one field.
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(line.back().first, "reason");
            EXPECT_EQ(line.back().second, cases[i].reason);
        } else {
            // This is the text that valueOf gives for a key that is not in the line, so the
            // comparison proves its absence.
            EXPECT_EQ(valueOf(line, "reason"), "<missing reason>");
        }
    }
}

// Traces the cash through four actions: 100 becomes 50 with the first tower, the upgrade at 62 is
// refused, the second tower spends exactly the rest, and the third finds 0. A price equal to the
// cash in hand is thus accepted.
TEST_F(ZelmoSim, UpgradeWithTooLittleCashIsRefused)
{
    const Outcome result =
        play("nostart.xml", "1 build 0 2 0\n1 upgrade 2 0\n1 build 0 4 0\n1 build 0 5 0\n", "1");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<Fields> parsed = events(result.out);
    // Four actions, the wave and the end; the loop below looks at the actions.
    ASSERT_EQ(parsed.size(), 6u);
    const char* const expected[][2] = {{"true", "50"}, {"false", "50"}, {"true", "0"}, {"false", "0"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(valueOf(parsed[i], "ok"), expected[i][0]);
        EXPECT_EQ(valueOf(parsed[i], "cash"), expected[i][1]);
    }
}

TEST_F(ZelmoSim, MalformedPlanLinesAreRefusedWithTheirNumber)
{
    const struct
    {
        std::string plan;
        // The beginning of the message is enough, which lets a case stop before the explanation
        // that follows.
        std::string message;
    } cases[] = {
        {"1 build 0 2 0\n\n# fine so far\n1 demolish 2 0\n",
         "zelmo-sim: plan line 4: unknown action 'demolish'"},
        {"0 build 0 2 0\n", "zelmo-sim: plan line 1: wave '0' is not a whole number of at least 1"},
        {"x build 0 2 0\n", "zelmo-sim: plan line 1: wave 'x'"},
        {"1 build 4 2 0\n", "zelmo-sim: plan line 1: kind '4' is not a shop row from 0 to 3"},
        {"1 build 0 2\n", "zelmo-sim: plan line 1: build takes KIND X Y"},
        {"1 sell 2 0 7\n", "zelmo-sim: plan line 1: sell takes X Y"},
        {"1 upgrade -1 0\n", "zelmo-sim: plan line 1: x '-1' is not a tile coordinate"},
        {"1 upgrade 1 99999999999\n", "zelmo-sim: plan line 1: y '99999999999' is not a tile coordinate"},
        {"# comment\n   \n2\n", "zelmo-sim: plan line 3: expected WAVE build KIND X Y"},
        {"1 Build 0 2 0\n", "zelmo-sim: plan line 1: unknown action 'Build'"},
        {"1 build 0 best 0\n", "zelmo-sim: plan line 1: best '0' is not a whole number of at least 1"},
        {"1 build 0 best\n", "zelmo-sim: plan line 1: build takes KIND X Y or KIND best N"},
        {"1 sell built x\n", "zelmo-sim: plan line 1: built 'x' is not a whole number of at least 1"},
        {"1 upgrade best 1\n", "zelmo-sim: plan line 1: x 'best' is not a tile coordinate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        const Outcome result = play("corridor.xml", c.plan, "1");
        EXPECT_EQ(result.status, 2);
        // A search backwards from position 0 can match at the start alone, which makes this a
        // prefix test.
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// The status tells the two kinds of failure apart: 2 for options and plans, 1 for a map or package
// that cannot be read or used.
TEST_F(ZelmoSim, WrongUsageAndBadFiles)
{
    const struct
    {
        std::vector<std::string> args;
        int status;
        std::string message;  // the start of standard error
    } cases[] = {
        {{"--speed", "3"}, 2, "zelmo-sim: unknown option '--speed'\nusage: zelmo-sim "},
        {{"corridor.xml"}, 2, "zelmo-sim: unexpected argument 'corridor.xml'\nusage: zelmo-sim "},
        {{"--waves"}, 2, "zelmo-sim: --waves needs a value\nusage: zelmo-sim "},
        {{"--waves", "0"}, 2, "zelmo-sim: --waves needs a whole number of at least 1, not '0'\nusage:"},
        {{"--waves", "-3"}, 2, "zelmo-sim: --waves needs a whole number of at least 1, not '-3'\nusage:"},
        {{"--waves", "2x"}, 2, "zelmo-sim: --waves needs a whole number of at least 1, not '2x'\nusage:"},
        {{"--map", ""}, 2, "zelmo-sim: --map needs a value\nusage: zelmo-sim "},
        {{"--plan", "nothing.plan"}, 2, "zelmo-sim: cannot read plan nothing.plan\n"},
        {{"--plan", "."}, 2, "zelmo-sim: cannot read plan .\n"},
        {{"--package", kPackage, "--map", "missing.xml"}, 1, "zelmo-sim: cannot read map missing.xml\n"},
        {{"--package", kPackage, "--map", "test.plan"},
         1,
         "zelmo-sim: map test.plan is not a valid map file\n"},
        {{"--package", "missing.dat", "--map", "corridor.xml"},
         1,
         "zelmo-sim: cannot read package missing.dat: no such file\n"},
        {{"--package", "test.plan"}, 1, "zelmo-sim: cannot read package test.plan: not an archive\n"},
    };
    // Written once and used in two wrong roles, as a map and as a package: a file that exists and
    // can be read but has the wrong content.
    writeFile(dir / "test.plan", "1 build 0 2 0\n");
    for (const auto& c : cases) {
        // Labels a failure with the first two arguments and copes with a case that has one or
        // none.
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // The tool only reads: a missing package is not created.
    EXPECT_FALSE(fs::exists(dir / "missing.dat"));
    // Reading the file as a map and as a package must have left its content alone.
    EXPECT_EQ(readFile(dir / "test.plan"), "1 build 0 2 0\n");
}

// Without --map the game takes the map from the package, so each way of spoiling that member has
// to surface with its own reason.
TEST_F(ZelmoSim, APackagesMapThatCannotBeUsedIsNamedWithItsReason)
{
    const std::string map = "zelmo/zelmo_map.xml";
    const std::vector<Member> shipped = shippedMembers();
    const struct
    {
        const char* name;
        std::string package;
        std::string reason;  // the tool's own line on standard error, among the echoed log lines
    } cases[] = {
        {"missing", packageOf(without(shipped, map)), "zelmo-sim: no map " + map + " in package p.dat"},
        {"failing its check", packageOf(shipped, map),
         "zelmo-sim: map " + map + " in package p.dat is damaged: CRC mismatch"},
        {"not a map", packageOf(replacing(shipped, map, "<VEK24HZELMOMap/>")),
         "zelmo-sim: map " + map + " in package p.dat is not a valid map file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The package is rewritten for each case under the name that the expected messages
        // contain.
        writeFile(dir / "p.dat", c.package);
        const Outcome result = run({"--package", "p.dat", "--waves", "1"});
        EXPECT_EQ(result.status, 1);
        // Keeps the lines that start with the tool's own prefix, because log lines share the
        // stream with them.
        std::vector<std::string> own;
        for (const std::string& line : linesOf(result.err)) {
            if (line.rfind("zelmo-sim: ", 0) == 0) {
                own.push_back(line);
            }
        }
        // Comparing lists demands exactly one such line; a second message from the tool would fail
        // the case just like a wrong one.
        EXPECT_EQ(own, std::vector<std::string>{c.reason}) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// Zero waves alone would be wrong usage with status 2. Asking for help wins, even though it comes
// after the bad value, and the usage then goes to standard output with status 0.
TEST_F(ZelmoSim, HelpPrintsTheUsage)
{
    const Outcome result = run({"--waves", "0", "--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(
        result.out.rfind("usage: zelmo-sim [--package FILE] [--map FILE] [--plan FILE] [--waves N]\n", 0),
        0u);
    EXPECT_EQ(result.err, "");
}

TEST_F(ZelmoSim, WithoutTowersTheShippedMapIsLostInTheFirstWave)
{
    const Outcome result = run({"--package", kPackage, "--waves", "10"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = linesOf(result.out);
    // Without a plan there are no action lines. Ten waves were allowed, but the game is over after
    // the first, so one announcement, one wave and the end remain.
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_EQ(lines[0], "New wave: hp: 55");
    Fields wave;
    ASSERT_TRUE(parseLine(lines[1], wave));
    EXPECT_EQ(keysOf(wave), kWaveKeys);
    EXPECT_EQ(valueOf(wave, "wave"), "1");
    EXPECT_EQ(valueOf(wave, "lives"), "0");
    // Still the cash from the start: there was no kill to pay for, and a lost wave brings no
    // bonus.
    EXPECT_EQ(valueOf(wave, "cash"), "100");
    EXPECT_EQ(valueOf(wave, "kills"), "0");
    EXPECT_EQ(lines[2], R"({"event":"end","waves":1,"lives":0,"cash":100})");
}

// Guards the example plans against changes in prices, ranges or the map: each action must succeed,
// and the game must last for the full number of waves.
TEST_F(ZelmoSim, ExamplePlansHoldTheShippedMap)
{
    const struct
    {
        std::string plan;
        int waves;
    } cases[] = {
        {"tenwaves.plan", 10},
        {"long.plan", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        const Outcome result = run(
            {"--package", kPackage, "--plan", kExamples + "/" + c.plan, "--waves", std::to_string(c.waves)});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<Fields> parsed = events(result.out);
        ASSERT_FALSE(parsed.empty());
        for (const Fields& line : parsed) {
            if (valueOf(line, "event") == "action") {
                // A refused action fails the test even if the towers still hold, since a plan with
                // actions that have no effect would be a poor example.
                EXPECT_EQ(valueOf(line, "ok"), "true") << "wave " << valueOf(line, "wave");
            }
        }
        const Fields& end = parsed.back();
        EXPECT_EQ(valueOf(end, "event"), "end");
        EXPECT_EQ(valueOf(end, "waves"), std::to_string(c.waves));
        // The wave count alone does not prove success, because a game lost in its last wave
        // reports the same number.
        EXPECT_GT(std::stoi(valueOf(end, "lives")), 0);
    }
}

// "best N" counts the route tiles within the kind's range of each free tile; "built N" names the
// plan's N-th successful build, wherever it landed.
TEST_F(ZelmoSim, BestTilesAndBuiltTowersNameTheirTiles)
{
    // On the corridor a laser (150 px) reaches two tiles either way along the road from a tile
    // beside it, a slowing tower (100 px) one: the best laser tiles are x 2 to 5 of row 0, the
    // best slowing tiles x 1 to 6.
    const std::string plan = "1 build 0 best 1\n"
                             "1 build 0 best 1\n"
                             "1 sell built 1\n"
                             "1 upgrade built 2\n"
                             "1 build 0 best 99\n"
                             "1 sell built 3\n"
                             "1 build 2 best 1\n";
    // The second "best 1" moves on to x 3 because x 2 is taken, and it uses up the cash. Selling
    // the first tower brings back too little for the upgrade or the slowing tower. There is no
    // 99th best tile, hence -1 -1, and "built 3" finds no tower because two builds succeeded.
    // Refused actions still name the tile they chose, as the last one does.
    const struct
    {
        std::string map;
        std::vector<std::string> tiles;  // "x y reason" per action, reason empty when done
    } cases[] = {
        {"corridor.xml",
         {"2 0 ", "3 0 ", "2 0 ", "3 0 no_cash", "-1 -1 no_tile", "-1 -1 no_tower", "1 0 no_cash"}},
        // Without a route every tile ties: the upper row first, then the left column, and the
        // sold tower holds its tile until the wave's first step.
        {"nostart.xml",
         {"0 0 ", "1 0 ", "0 0 ", "1 0 no_cash", "-1 -1 no_tile", "-1 -1 no_tower", "2 0 no_cash"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        const Outcome result = play(c.map, plan, "1");
        ASSERT_EQ(result.status, 0) << result.err;
        std::vector<std::string> tiles;
        // Wave and end lines have no tile, so the list holds one entry per plan line, in plan
        // order.
        for (const Fields& line : events(result.out)) {
            if (valueOf(line, "event") == "action") {
                // A successful action adds an empty reason, which is why the expected entries for
                // it end in a blank, as in "2 0 ".
                const std::string reason = valueOf(line, "ok") == "true" ? "" : valueOf(line, "reason");
                tiles.push_back(valueOf(line, "x") + " " + valueOf(line, "y") + " " + reason);
            }
        }
        EXPECT_EQ(tiles, c.tiles);
    }
}
