#pragma once

// The zelmo-sim tests' fixture: the built tool run in a scratch folder with a few small maps,
// and a reader of its JSON lines.

#include "support/archivefiles.hpp"
#include "support/runtool.hpp"
#include "vek/common/archive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zelmosimtest {

using namespace zelmo::test;
namespace fs = std::filesystem;

inline const std::string kPackage = std::string(ZELMO_BINARY_DIR) + "/zelmo.dat";
inline const std::string kExamples = ZELMO_SIM_EXAMPLES;

// Eight tiles wide: a corridor from the start on the left to the base on the right, between two
// rows of building places.
inline const char* const kCorridorMap = R"(<VEK24HZELMOMap width="8" height="3">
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
inline std::string corridorWithFaults()
{
    std::string map = kCorridorMap;
    map.replace(map.find("S------E"), 8, "S----?-#E");
    map.replace(map.find("########\n</map>"), 8, "#######");
    return map;
}

inline std::string corridorWithoutStart()
{
    std::string map = kCorridorMap;
    map.replace(map.find("S------E"), 1, "-");
    return map;
}

// A flat JSON object as written by the tool: keys in order, values as their text (strings
// without their quotes).
using Fields = std::vector<std::pair<std::string, std::string>>;

inline bool parseLine(const std::string& line, Fields& fields)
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

inline std::vector<std::string> keysOf(const Fields& fields)
{
    std::vector<std::string> keys;
    for (const auto& field : fields) {
        keys.push_back(field.first);
    }
    return keys;
}

inline std::string valueOf(const Fields& fields, const std::string& key)
{
    for (const auto& field : fields) {
        if (field.first == key) {
            return field.second;
        }
    }
    return "<missing " + key + ">";
}

inline std::vector<std::string> linesOf(const std::string& text)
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
inline std::vector<Fields> events(const std::string& out)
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

inline const std::vector<std::string> kActionKeys = {"event", "wave", "action", "x", "y", "ok", "cash"};
inline const std::vector<std::string> kBuildKeys = {"event", "wave", "action", "kind",
                                                    "x",     "y",    "ok",     "cash"};
inline const std::vector<std::string> kWaveKeys = {"event", "wave", "steps", "lives", "cash", "kills"};
inline const std::vector<std::string> kEndKeys = {"event", "waves", "lives", "cash"};

// The members of the built package, in its directory order.
inline std::vector<Member> shippedMembers()
{
    std::vector<Member> members;
    vek::cmn::Archive archive;
    EXPECT_TRUE(archive.openExisting(kPackage, true));
    std::vector<char> bytes;
    for (std::size_t i = 0; i < archive.entries().size(); ++i) {
        EXPECT_TRUE(archive.getAt(i, bytes));
        members.push_back({archive.entries()[i].name, std::string(bytes.begin(), bytes.end())});
    }
    return members;
}

inline std::vector<Member> without(std::vector<Member> members, const std::string& name)
{
    members.erase(
        std::remove_if(members.begin(), members.end(), [&](const Member& m) { return m.name == name; }),
        members.end());
    return members;
}

inline std::vector<Member> replacing(std::vector<Member> members, const std::string& name,
                                     const std::string& bytes)
{
    for (Member& m : members) {
        if (m.name == name) {
            m.bytes = bytes;
        }
    }
    return members;
}

// The members packed back to back; the one named `broken` (if any) fails its CRC check.
inline std::string packageOf(const std::vector<Member>& members, const std::string& broken = "")
{
    std::vector<RawEntry> entries;
    std::string data;
    for (const Member& m : members) {
        entries.push_back({m.name, static_cast<std::uint32_t>(data.size()),
                           static_cast<std::uint32_t>(m.bytes.size()),
                           crcOf(m.bytes) ^ (m.name == broken ? 1u : 0u)});
        data += m.bytes;
    }
    return rawArchive(entries, data);
}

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

}  // namespace zelmosimtest
