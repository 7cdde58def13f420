#include "zelmosimfixture.hpp"

#include "zelmo/libzelmo-common/mapcatalog.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace zelmosimtest;

namespace {

// The shipped maps, each written to a file of the test folder under its file name.
std::vector<std::string> writeShippedMaps(const TempDir& dir)
{
    std::vector<std::string> files;
    for (const Member& m : shippedMembers()) {
        if (m.name.rfind("zelmo/maps/", 0) == 0 || m.name == "zelmo/zelmo_map.xml") {
            const std::string file = m.name.substr(m.name.rfind('/') + 1);
            writeFile(dir / file, m.bytes);
            files.push_back(file);
        }
    }
    return files;
}

std::string fileOf(const std::string& id)
{
    return id.substr(id.rfind('/') + 1);
}

}  // namespace

// Every map the package ships is one the game lists, under a file name no other member has (the
// resource cache knows members by file name), and the checker finds nothing to say about it.
TEST_F(ZelmoSim, EveryShippedMapIsListedAndChecksWithoutAWarning)
{
    const std::vector<std::string> files = writeShippedMaps(dir);
    std::set<std::string> listed;
    for (const std::string& id : zelmo::cmn::MapCatalog::shippedIds()) {
        listed.insert(fileOf(id));
    }
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), listed);
    EXPECT_GE(files.size(), 6u);
    std::set<std::string> names;
    for (const Member& m : shippedMembers()) {
        EXPECT_TRUE(names.insert(fileOf(m.name)).second) << m.name;
    }
    bool larger = false;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Outcome result = run({"--package", kPackage, "--check", file});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        const zelmo::cmn::MapEntry entry = zelmo::cmn::MapCatalog::readFile(file, (dir / file));
        EXPECT_TRUE(entry.playable) << entry.reason;
        EXPECT_NE(entry.name, zelmo::cmn::MapCatalog::fileStem(file)) << "a shipped map has a name";
        larger = larger || entry.width > 22 || entry.height > 15;
    }
    EXPECT_TRUE(larger) << "no shipped map is larger than the map area";
}

// After the game's first map the catalog lists the shipped maps from the easiest to the hardest:
// played with the reference plan, none holds out for more waves than the one before it.
TEST_F(ZelmoSim, TheReferencePlanReachesNoFartherOnALaterShippedMap)
{
    writeShippedMaps(dir);
    int previous = 0;
    std::string previousId;
    const std::vector<std::string>& ids = zelmo::cmn::MapCatalog::shippedIds();
    for (auto it = ids.begin() + 1; it != ids.end(); ++it) {
        const std::string& id = *it;
        SCOPED_TRACE(id);
        const Outcome result = run({"--package", kPackage, "--map", fileOf(id), "--plan",
                                    kExamples + "/reference.plan", "--waves", "100"});
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<Fields> parsed = events(result.out);
        ASSERT_FALSE(parsed.empty());
        const int reached = std::stoi(valueOf(parsed.back(), "waves"));
        if (!previousId.empty()) {
            EXPECT_LE(reached, previous) << "easier than " << previousId;
        }
        previous = reached;
        previousId = id;
    }
}
