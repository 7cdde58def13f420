#include "support/archivefiles.hpp"
#include "support/runtool.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace zelmo::test;
namespace fs = std::filesystem;

namespace {

const std::string kPackage = std::string(ZELMO_BINARY_DIR) + "/zelmo.dat";
const std::string kExamples = ZELMO_SIM_EXAMPLES;

// Eight tiles wide: a corridor from the start on the left to the base on the right, between two
// rows of building places.
const char* const kCorridorMap = R"(<VEK24HZELMOMap width="8" height="3">
  <types>
    <def id="#" tex_x="0"/>
    <def id="S" tex_x="3" passable="1" start="1"/>
    <def id="E" tex_x="4" passable="1" end="1"/>
    <def id="-" tex_x="2" passable="1"/>
  </types>
  <map>
########
S------E
########
</map>
</VEK24HZELMOMap>
)";

// The corridor with its base walled in, a character without a def and a row one tile short.
std::string corridorWithFaults()
{
    std::string map = kCorridorMap;
    map.replace(map.find("S------E"), 8, "S----?-#E");
    map.replace(map.find("########\n</map>"), 8, "#######");
    return map;
}

std::string corridorWithoutStart()
{
    std::string map = kCorridorMap;
    map.replace(map.find("S------E"), 1, "-");
    return map;
}

// A flat JSON object as written by the tool: keys in order, values as their text (strings
// without their quotes).
using Fields = std::vector<std::pair<std::string, std::string>>;

bool parseLine(const std::string& line, Fields& fields)
{
    fields.clear();
    if (line.size() < 2 || line.front() != '{' || line.back() != '}') {
        return false;
    }
    std::size_t i = 1;
    while (i < line.size() - 1) {
        if (line[i] != '"') {
            return false;
        }
        const std::size_t keyEnd = line.find('"', i + 1);
        if (keyEnd == std::string::npos || line[keyEnd + 1] != ':') {
            return false;
        }
        std::string key = line.substr(i + 1, keyEnd - i - 1);
        std::size_t v = keyEnd + 2;
        std::string value;
        if (line[v] == '"') {
            const std::size_t valueEnd = line.find('"', v + 1);
            if (valueEnd == std::string::npos) {
                return false;
            }
            value = line.substr(v + 1, valueEnd - v - 1);
            v = valueEnd + 1;
        } else {
            const std::size_t valueEnd = line.find_first_of(",}", v);
            value = line.substr(v, valueEnd - v);
            if (value.empty() || value.find(' ') != std::string::npos) {
                return false;
            }
            v = valueEnd;
        }
        fields.emplace_back(std::move(key), std::move(value));
        if (line[v] == ',') {
            ++v;
        } else if (v != line.size() - 1) {
            return false;
        }
        i = v;
    }
    return true;
}

std::vector<std::string> keysOf(const Fields& fields)
{
    std::vector<std::string> keys;
    for (const auto& field : fields) {
        keys.push_back(field.first);
    }
    return keys;
}

std::string valueOf(const Fields& fields, const std::string& key)
{
    for (const auto& field : fields) {
        if (field.first == key) {
            return field.second;
        }
    }
    return "<missing " + key + ">";
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The JSON lines of the output, parsed; a line that is neither JSON nor the game's wave line
// fails the test.
std::vector<Fields> events(const std::string& out)
{
    std::vector<Fields> parsed;
    for (const std::string& line : linesOf(out)) {
        if (line.rfind("New wave: hp: ", 0) == 0) {
            continue;
        }
        Fields fields;
        EXPECT_TRUE(parseLine(line, fields)) << line;
        parsed.push_back(fields);
    }
    return parsed;
}

const std::vector<std::string> kActionKeys = {"event", "wave", "action", "x", "y", "ok", "cash"};
const std::vector<std::string> kBuildKeys = {"event", "wave", "action", "kind", "x", "y", "ok", "cash"};
const std::vector<std::string> kWaveKeys = {"event", "wave", "steps", "lives", "cash", "kills"};
const std::vector<std::string> kEndKeys = {"event", "waves", "lives", "cash"};

class ZelmoSim : public ::testing::Test
{
protected:
    TempDir dir;
    TempDir outputs;

    void SetUp() override
    {
        writeFile(dir / "corridor.xml", kCorridorMap);
        writeFile(dir / "nostart.xml", corridorWithoutStart());
        writeFile(dir / "faults.xml", corridorWithFaults());
        writeFile(dir / "broken.xml",
                  std::string(kCorridorMap).erase(std::string(kCorridorMap).find("</map>"), 6));
        std::string pictures = kCorridorMap;
        writeFile(dir / "pictures.xml", pictures.replace(pictures.find("tex_x=\"2\""), 9, "tex_x=\"999\""));
    }

    // Runs the built tool in the test folder with the given arguments, capturing its exit
    // status and both streams.
    Outcome run(std::vector<std::string> args)
    {
        return runTool(ZELMO_SIM_PATH, std::move(args), dir.path().string(), outputs);
    }

    Outcome play(const std::string& map, const std::string& plan, const std::string& waves)
    {
        writeFile(dir / "test.plan", plan);
        return run({"--package", kPackage, "--map", map, "--plan", "test.plan", "--waves", waves});
    }
};

}  // namespace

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
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_EQ(lines[0], "New wave: hp: 55");

    const std::vector<Fields> parsed = events(result.out);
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
    EXPECT_EQ(std::stoi(valueOf(wave, "cash")), 50 + kills);
    EXPECT_GT(std::stoi(valueOf(wave, "steps")), 0);

    EXPECT_EQ(keysOf(parsed[3]), kEndKeys);
    EXPECT_EQ(lines[4], "{\"event\":\"end\",\"waves\":1,\"lives\":0,\"cash\":" + valueOf(wave, "cash") + "}");
}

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
    EXPECT_EQ(linesOf(result.out), expected);
    for (const Fields& line : events(result.out)) {
        const std::string event = valueOf(line, "event");
        if (event == "action") {
            std::vector<std::string> keys = valueOf(line, "action") == "build" ? kBuildKeys : kActionKeys;
            if (valueOf(line, "ok") == "false") {
                keys.push_back("reason");
            }
            EXPECT_EQ(keysOf(line), keys);
        }
    }
}

TEST_F(ZelmoSim, RefusedActionsSayWhy)
{
    // The corridor without a start: no enemy takes the cash or the towers during the wave.
    const struct
    {
        const char* action;
        const char* ok;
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
    ASSERT_EQ(parsed.size(), std::size(cases) + 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].action);
        const Fields& line = parsed[i];
        EXPECT_EQ(valueOf(line, "ok"), cases[i].ok);
        if (*cases[i].reason) {
            ASSERT_FALSE(line.empty());
            EXPECT_EQ(line.back().first, "reason");
            EXPECT_EQ(line.back().second, cases[i].reason);
        } else {
            EXPECT_EQ(valueOf(line, "reason"), "<missing reason>");
        }
    }
}

TEST_F(ZelmoSim, UpgradeWithTooLittleCashIsRefused)
{
    const Outcome result =
        play("nostart.xml", "1 build 0 2 0\n1 upgrade 2 0\n1 build 0 4 0\n1 build 0 5 0\n", "1");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<Fields> parsed = events(result.out);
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        const Outcome result = play("corridor.xml", c.plan, "1");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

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
    writeFile(dir / "test.plan", "1 build 0 2 0\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // The game's package loader would have created the missing package; the tool only reads.
    EXPECT_FALSE(fs::exists(dir / "missing.dat"));
    EXPECT_EQ(readFile(dir / "test.plan"), "1 build 0 2 0\n");
}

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
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_EQ(lines[0], "New wave: hp: 55");
    Fields wave;
    ASSERT_TRUE(parseLine(lines[1], wave));
    EXPECT_EQ(keysOf(wave), kWaveKeys);
    EXPECT_EQ(valueOf(wave, "wave"), "1");
    EXPECT_EQ(valueOf(wave, "lives"), "0");
    EXPECT_EQ(valueOf(wave, "cash"), "100");
    EXPECT_EQ(valueOf(wave, "kills"), "0");
    EXPECT_EQ(lines[2], R"({"event":"end","waves":1,"lives":0,"cash":100})");
}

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
                EXPECT_EQ(valueOf(line, "ok"), "true") << "wave " << valueOf(line, "wave");
            }
        }
        const Fields& end = parsed.back();
        EXPECT_EQ(valueOf(end, "event"), "end");
        EXPECT_EQ(valueOf(end, "waves"), std::to_string(c.waves));
        EXPECT_GT(std::stoi(valueOf(end, "lives")), 0);
    }
}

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
        SCOPED_TRACE(c.args[1]);
        std::vector<std::string> args = {"--package", kPackage};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome result = run(args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(ZelmoSim, CheckWithPlayOptionsIsWrongUsage)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--check", "corridor.xml", "--waves", "3"},
          std::vector<std::string>{"--map", "corridor.xml", "--check", "x"},
          std::vector<std::string>{"--check"}}) {
        SCOPED_TRACE(args.size());
        const Outcome result = run(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("usage: zelmo-sim"), std::string::npos) << result.err;
    }
}

TEST_F(ZelmoSim, CheckComparesTheTilePicturesWithThePackagesTileset)
{
    const Outcome result = run({"--package", kPackage, "--check", "pictures.xml"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.rfind(
                  "pictures.xml:6:5: warning: def '-': tex_x 999 is outside the tileset, which has the "
                  "columns 0 to ",
                  0),
              0u)
        << result.err;
}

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
    EXPECT_EQ(refused.out, "");
}

TEST_F(ZelmoSim, ThePreviewGivesTheSameFindings)
{
    for (const char* file : {"corridor.xml", "nostart.xml", "faults.xml", "broken.xml", "pictures.xml"}) {
        SCOPED_TRACE(file);
        const Outcome checked = run({"--package", kPackage, "--check", file});
        const Outcome previewed = runTool(ZELMO_ASSETGEN_PATH, {"--preview", file, (outputs / "preview.png")},
                                          dir.path().string(), outputs);
        EXPECT_EQ(previewed.err, checked.err);
        EXPECT_EQ(previewed.status, checked.status);
    }
}
