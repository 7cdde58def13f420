/*
 * Checks how Profile keeps the best wave and the number of games in a small XML file, and what
 * becomes of a file it cannot use. The usual path is load or parse, then recordGame, then save.
 * Tests that touch the disk work in a TempDir, and several compare its listing, because load can
 * move a bad file to a ".damaged" name and a ".lock" file appears beside the record. The tests
 * that rely on permission bits or on killing a process are left out on Windows.
 */
#include "support/tempfiles.hpp"
#include "support/unprivileged.hpp"
#include "vek/common/wholefile.hpp"
#include "zelmo/libzelmo-common/profile.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using zelmo::cmn::Profile;
using zelmo::test::TempDir;

namespace {

void writeText(const std::string& path, const std::string& text)
{
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // return.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(vek::cmn::readWholeFile(path, bytes)) << path;
    return bytes;
}

// nested(2) gives "<a><a></a></a>": well-formed, so only the depth can be refused.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<a>";
    }
    for (int i = 0; i < depth; ++i) {
        text += "</a>";
    }
    return text;
}

}  // namespace

TEST(Profile, RoundTripKeepsTheRecordAndAttributesItDoesNotKnow)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    writeText(path, "<?xml version=\"1.0\"?>\n<profile muted=\"1\" best_wave=\"17\" note=\"a &amp; &lt;b&gt; "
                    "&quot;c&quot;\" "
                    "games=\"3\"/>\n");
    Profile profile;
    const Profile::LoadResult loaded = profile.load(path);
    ASSERT_EQ(loaded.source, Profile::Source::Read) << loaded.reason;
    EXPECT_EQ(profile.bestWave(), 17);
    EXPECT_EQ(profile.games(), 3);
    ASSERT_NE(profile.attribute("muted"), nullptr);
    EXPECT_EQ(*profile.attribute("muted"), "1");

    // 20 beats the stored 17, so the answer is true, and games goes from 3 to 4.
    EXPECT_TRUE(profile.recordGame(20));
    std::string reason;
    ASSERT_TRUE(profile.save(path, reason)) << reason;
    // The two counts are written first, whatever their place in the file that was read, and the
    // unknown attributes follow. The XML declaration is not written back.
    EXPECT_EQ(readText(path),
              "<profile best_wave=\"20\" games=\"4\" muted=\"1\" note='a &amp; &lt;b&gt; &quot;c&quot;' />\n")
        << "TinyXML quotes a value that holds a double quote with single quotes";

    Profile again;
    ASSERT_EQ(again.load(path).source, Profile::Source::Read);
    EXPECT_EQ(again.bestWave(), 20);
    EXPECT_EQ(again.games(), 4);
    ASSERT_NE(again.attribute("note"), nullptr);
    // The escapes are undone on reading, also in the single-quoted form, so a value survives any
    // number of rounds.
    EXPECT_EQ(*again.attribute("note"), "a & <b> \"c\"");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"profile.xml", "profile.xml.lock"}));
}

TEST(Profile, MissingFileIsNoRecordAndTouchesNothing)
{
    TempDir dir;
    Profile profile;
    EXPECT_EQ(profile.load(dir / Profile::kFileName).source, Profile::Source::Missing);
    EXPECT_EQ(profile.bestWave(), 0);
    EXPECT_EQ(profile.games(), 0);
    // Not even the lock file is created when there is nothing to read.
    EXPECT_TRUE(dir.list().empty());
}

TEST(Profile, RecordGameCountsEveryGameAndKeepsOnlyABetterWave)
{
    struct Case
    {
        int best;
        int wave;
        bool beaten;
        int bestAfter;
    };
    // Equalling the best wave does not count as beating it: 5 after 5 answers false, 6 after 5
    // true. The number of games goes from 2 to 3 either way.
    const Case cases[] = {
        {0, 0, false, 0}, {0, 1, true, 1}, {5, 5, false, 5}, {5, 4, false, 5}, {5, 6, true, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.best) + " then " + std::to_string(c.wave));
        Profile profile;
        std::string reason;
        ASSERT_TRUE(
            profile.parse("<profile best_wave=\"" + std::to_string(c.best) + "\" games=\"2\"/>", reason));
        EXPECT_EQ(profile.recordGame(c.wave), c.beaten);
        EXPECT_EQ(profile.bestWave(), c.bestAfter);
        EXPECT_EQ(profile.games(), 3);
    }
}

TEST(Profile, DamagedFileIsKeptAsideAndAFreshRecordStarts)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string reason;  // before "; kept as"
    };
    // Counts take digits only, so even "+4" is refused. Columns start at 1: in the cut-off text
    // "ga" begins at column 25. In the nested one <profile> is level 1 and 9 characters long, 31
    // tags of 3 characters follow, and the 32nd <a>, level 33, begins at column 103.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"cut off", "<profile best_wave=\"12\" ga", "not XML, at line 1 column 25"},
        {"not XML", "best_wave=12", "not XML, at line 1 column 1"},
        {"a word", "garbage", "not XML, at line 1 column 1"},
        {"another element", "<settings best_wave=\"12\"/>", "not one <profile> element"},
        {"two elements", "<profile best_wave=\"12\"/><profile best_wave=\"13\"/>",
         "not one <profile> element"},
        {"negative wave", "<profile best_wave=\"-1\" games=\"2\"/>", "best_wave=\"-1\" is not a count"},
        {"wave with a sign", "<profile best_wave=\"+4\" games=\"2\"/>", "best_wave=\"+4\" is not a count"},
        {"word for games", "<profile best_wave=\"4\" games=\"many\"/>", "games=\"many\" is not a count"},
        {"too many digits", "<profile best_wave=\"12345678901\" games=\"2\"/>",
         "best_wave=\"12345678901\" is not a count"},
        {"deep nesting", "<profile>" + nested(40) + "</profile>",
         "nested deeper than 32 levels, at line 1 column 103"},
        {"too large", "<profile note=\"" + std::string(Profile::kMaxFileSize, 'x') + "\"/>",
         "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir / Profile::kFileName;
        writeText(path, c.text);
        Profile profile;
        const Profile::LoadResult loaded = profile.load(path);
        EXPECT_EQ(loaded.source, Profile::Source::Damaged);
        EXPECT_EQ(loaded.reason, c.reason + "; kept as " + path + ".damaged");
        EXPECT_EQ(profile.bestWave(), 0);
        EXPECT_EQ(profile.games(), 0);
        // The file has been renamed, not copied: profile.xml itself is gone until the next save.
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"profile.xml.damaged", "profile.xml.lock"}));
        EXPECT_EQ(readText(path + ".damaged"), c.text) << "the damaged file is kept as it was";

        // The fresh record is written beside the kept file.
        profile.recordGame(2);
        std::string reason;
        ASSERT_TRUE(profile.save(path, reason)) << reason;
        EXPECT_EQ(dir.list(),
                  (std::vector<std::string>{"profile.xml", "profile.xml.damaged", "profile.xml.lock"}));
    }
}

TEST(Profile, UnreadableFileIsKeptAsideAndAFreshRecordStarts)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    // A directory under the profile's name exists but cannot be read as a file. This brings about
    // the unreadable case without permission bits, so the test also runs on Windows.
    std::filesystem::create_directory(path);
    Profile profile;
    const Profile::LoadResult loaded = profile.load(path);
    EXPECT_EQ(loaded.source, Profile::Source::Unreadable);
    EXPECT_TRUE(std::filesystem::is_directory(path + ".damaged"));
    EXPECT_EQ(profile.bestWave(), 0);
}

#ifndef _WIN32
TEST(Profile, FileWithoutReadPermissionIsUnreadable)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    writeText(path, "<profile best_wave=\"9\" games=\"1\"/>");
    // A privileged user could read the file whatever its mode bits say, so the load below goes
    // through withoutPrivileges.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // The folder is the unprivileged user's to rename in.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    EXPECT_TRUE(zelmo::test::withoutPrivileges([&] {
        Profile profile;
        return profile.load(path).source == Profile::Source::Unreadable && profile.bestWave() == 0;
    }));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"profile.xml.damaged", "profile.xml.lock"}));
}

TEST(Profile, ReadOnlyFolderKeepsTheGameGoingWithoutARecord)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    writeText(path, "<profile best_wave=\"9\" games=\"1\"/>");
    const std::string damaged = dir / "damaged";
    std::filesystem::create_directory(damaged);
    writeText(damaged + "/profile.xml", "<profile best_wave=");
    // The owner keeps all rights; everyone else may list and enter the folder but not create,
    // rename or delete in it.
    const auto readOnly = std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                          std::filesystem::perms::others_exec;
    // Rights are taken away only after both folders have been filled.
    std::filesystem::permissions(dir.path(), readOnly);
    std::filesystem::permissions(damaged, readOnly);

    // A good record is read but cannot be written back.
    EXPECT_TRUE(zelmo::test::withoutPrivileges([&] {
        Profile profile;
        std::string reason;
        // The conditions run from left to right and stop at the first that fails, so the record is
        // loaded before recordGame changes it and save is tried last.
        return profile.load(path).source == Profile::Source::Read && profile.bestWave() == 9 &&
               profile.recordGame(10) && !profile.save(path, reason) && !reason.empty();
    }));
    EXPECT_EQ(readText(path), "<profile best_wave=\"9\" games=\"1\"/>");

    // A damaged one cannot be set aside: it stays, and is never written over.
    EXPECT_TRUE(zelmo::test::withoutPrivileges([&] {
        Profile profile;
        const Profile::LoadResult loaded = profile.load(damaged + "/profile.xml");
        std::string reason;
        // Setting the file aside needs a rename in a folder that does not allow it, so the reason
        // says that the file stays, and save has to fail as well.
        return loaded.source == Profile::Source::Damaged &&
               loaded.reason.find("left as it is") != std::string::npos &&
               !profile.save(damaged + "/profile.xml", reason);
    }));
    EXPECT_EQ(readText(damaged + "/profile.xml"), "<profile best_wave=");
}

// Killed while saving, again and again: what is left is always a whole profile.
TEST(Profile, ASaveKilledMidWriteLeavesAWholeProfile)
{
    TempDir dir;
    const std::string path = dir / Profile::kFileName;
    // A long attribute makes each save take a while, so the kills fall inside saves.
    Profile profile;
    // Half the size limit is long enough to slow a save down, yet leaves the file small enough for
    // load to accept.
    profile.setAttribute("padding", std::string(Profile::kMaxFileSize / 2, 'p'));
    std::string reason;
    // A whole file exists before the first kill, so load finds a profile even if the first child
    // finishes no save.
    ASSERT_TRUE(profile.save(path, reason)) << reason;

    int lastWave = 0;
    for (int round = 0; round < 8; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the test;
            // only the kill ends it.
            for (;;) {
                // Best wave and games rise by one together, starting from 0, so they are equal in
                // every saved state. A file mixed from two saves could break that.
                profile.recordGame(profile.bestWave() + 1);
                std::string why;
                profile.save(path, why);
            }
        }
        // The waits grow from 20 to 279 milliseconds, so the kills land at different points of a
        // save.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 37 * round));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing is still writing when the file is read.
        waitpid(child, &status, 0);

        Profile left;
        const Profile::LoadResult loaded = left.load(path);
        ASSERT_EQ(loaded.source, Profile::Source::Read) << "round " << round << ": " << loaded.reason;
        EXPECT_EQ(left.games(), left.bestWave()) << "round " << round;
        // A save that was already finished in an earlier round must not be lost.
        EXPECT_GE(left.bestWave(), lastWave);
        lastWave = left.bestWave();
        // The next child is forked with this state and counts on from what is on disk.
        profile = left;
    }
    // Without this the test would also pass if no child ever got a save through.
    EXPECT_GT(lastWave, 0) << "no save finished at all";
}
#endif
